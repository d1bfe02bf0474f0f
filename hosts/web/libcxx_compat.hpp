// What the web build's standard library (Emscripten's libc++ 13) lacks of
// C++20 and the library uses, forced into every file of the web build. The
// native builds never see this header.
#pragma once
#include <bit>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
