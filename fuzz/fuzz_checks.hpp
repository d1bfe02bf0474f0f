// What every fuzz target demands of a run: it ends normally or with a
// ServiceError that names one of the system's four messages. Anything else
// (another exception, a bad error value) aborts, which libFuzzer reports.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "playkit/errors.hpp"

namespace fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The fault in a ServiceError, or null: it must name one of the system's
// four messages and the failing operation.
inline const char* service_error_fault(const playkit::ServiceError& error)
{
    const char* message = playkit::error_message(error.error);
    if (std::strcmp(message, "Illegal function call") != 0 && std::strcmp(message, "Overflow") != 0 &&
        std::strcmp(message, "Out of memory") != 0 && std::strcmp(message, "Type mismatch") != 0)
        return "a ServiceError with a message the system does not have";
    if (error.location == nullptr || error.location[0] == '\0')
        return "a ServiceError that names no operation";
    return nullptr;
}

inline void check_service_error(const playkit::ServiceError& error)
{
    if (const char* fault = service_error_fault(error))
        fail(fault);
}

template <typename Run>
void expect_normal_end_or_service_error(Run run)
{
    try {
        run();
    } catch (const playkit::ServiceError& error) {
        check_service_error(error);
    } catch (...) {
        fail("an exception other than ServiceError");
    }
}

}  // namespace fuzz
