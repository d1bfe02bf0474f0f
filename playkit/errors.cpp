// Error messages and the throw points of the fatal path.
#include "playkit/errors.hpp"

#include <cstdio>
#include <cstdlib>

namespace playkit {

// Every enumerator returns from the switch, so the last line is reached only by a value outside
// the enumeration.
const char* error_message(Error error)
{
    switch (error) {
    case Error::illegal_function_call: return "Illegal function call";
    case Error::overflow: return "Overflow";
    case Error::out_of_memory: return "Out of memory";
    case Error::type_mismatch: return "Type mismatch";
    }
    return "Internal error";
}

// Only the pointer is stored, so `location` must outlive the unwinding; the drawing services pass
// string literals.
void raise(Error error, const char* location)
{
    throw ServiceError{error, location};
}

void assertion_failed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "playkit: assertion failed: %s (%s:%d)\n", condition, file, line);
    std::abort();
}

}  // namespace playkit
