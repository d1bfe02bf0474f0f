// The one way a misused service ends a program: raise() throws a ServiceError
// naming the system's message and the failing operation; the program's entry
// catches it and shows the fatal report.
#pragma once
#include <string>

namespace playkit {

enum class Error { illegal_function_call, overflow, out_of_memory, type_mismatch };

const char* error_message(Error error);

struct ServiceError {
    Error error;
    const char* location;  // the name of the failing operation
};

[[noreturn]] void raise(Error error, const char* location);

// Thrown by end_program: unwinds to the program's entry with the exit status.
struct ProgramEnded {
    int status;
};

// Invariants of our own (not misuse by a caller): a failure here is a bug.
[[noreturn]] void assertion_failed(const char* condition, const char* file, int line);
#define PLAYKIT_ASSERT(condition) ((condition) ? void(0) : ::playkit::assertion_failed(#condition, __FILE__, __LINE__))

}  // namespace playkit
