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

inline void check_service_error(const playkit::ServiceError& error)
{
    const char* message = playkit::error_message(error.error);
    if (std::strcmp(message, "Illegal function call") != 0 && std::strcmp(message, "Overflow") != 0 &&
        std::strcmp(message, "Out of memory") != 0 && std::strcmp(message, "Type mismatch") != 0)
        fail("a ServiceError with a message the system does not have");
    if (error.location == nullptr || error.location[0] == '\0')
        fail("a ServiceError that names no operation");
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
