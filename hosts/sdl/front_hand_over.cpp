// The hand-over to the front, read from the environment; see front_hand_over.hpp.
#include "sdl/front_hand_over.hpp"

#include <cstdlib>

namespace playkit::sdl {

std::optional<std::uint32_t> parse_window_id(std::string_view text)
{
    unsigned base = 10;
    // A bare "0x" is too short to count as hexadecimal, so it is read as decimal and refused at
    // the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Ten digits stay below 2^40 even in base 16, so the 64-bit sum cannot overflow and the range
    // check below sees the true value.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t id = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return std::nullopt;
        id = id * base + digit;
    }
    // X11's resource ids have their top three bits clear.
    if (id == 0 || id > 0x1fffffffU)
        return std::nullopt;
    return std::uint32_t(id);
}

bool well_made_startup_id(std::string_view text)
{
    if (text.empty() || text.size() > 200)
        return false;
    for (const char c : text)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

std::uint32_t startup_id_time(std::string_view id)
{
    // The last "_TIME" counts: "a_TIME5_TIME12" gives 12, and "a_TIME12b" gives 0 because every
    // character after it must be a digit.
    const std::size_t at = id.rfind("_TIME");
    if (at == std::string_view::npos)
        return 0;
    const std::string_view digits = id.substr(at + 5);
    if (digits.empty() || digits.size() > 10)
        return 0;
    std::uint64_t time = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        time = time * 10 + std::uint64_t(c - '0');
    }
    // Checked before narrowing: 4294967297 would otherwise wrap to 1 and pass for a real time.
    return time > 0xffffffffU ? 0 : std::uint32_t(time);
}

FrontHandOver take_front_hand_over()
{
    FrontHandOver hand_over;
    if (const char* window = std::getenv(STARTER_WINDOW_VARIABLE))
        hand_over.starter_window = parse_window_id(window).value_or(0);
    if (const char* id = std::getenv(STARTUP_ID_VARIABLE); id && well_made_startup_id(id)) {
        // Copied into the string before the variable is unset below. An id without a time is still
        // kept, with user_time 0.
        hand_over.startup_id = id;
        hand_over.user_time = startup_id_time(id);
    }
    unsetenv(STARTER_WINDOW_VARIABLE);
    unsetenv(STARTUP_ID_VARIABLE);
    // SDL takes the token out once it has used it.
    if (const char* token = std::getenv(ACTIVATION_TOKEN_VARIABLE); token && !well_made_startup_id(token))
        unsetenv(ACTIVATION_TOKEN_VARIABLE);
    return hand_over;
}

}  // namespace playkit::sdl
