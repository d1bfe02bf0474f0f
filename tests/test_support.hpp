// Small fixtures shared by the tests: a program on a headless host, and a
// way to run a whole toy from a key script.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "headless/headless_host.hpp"
#include "playkit/playkit.hpp"
#include "playkit/program.hpp"
#include "playkit/run_program.hpp"

namespace playkit::testing {

using namespace playkit::headless;

// A fresh program on a headless host with no keys.
struct ProgramFixture : ::testing::Test {
    HeadlessHost host;
    Program program{host};
};

inline KeyScript script(const std::string& text)
{
    std::string error;
    auto parsed = parse_key_script(text, error);
    EXPECT_TRUE(parsed) << error;
    return parsed.value_or(KeyScript{});
}

// How a whole run ended.
struct RunResult {
    bool stopped = false;  // cut short by the limit or a "stop"
    int status = -1;       // the toy's exit status when it ended by itself
};

// Runs the toy on any host; a run the headless host cuts short is stopped.
inline RunResult run_toy(Host& host, ToyMain toy)
{
    RunResult result;
    try {
        result.status = run_program(host, toy);
    } catch (const RunStopped&) {
        result.stopped = true;
    }
    return result;
}

// Expects the service call to end with the given fatal message.
#define EXPECT_FATAL(statement, expected_error)                                                            \
    do {                                                                                                   \
        try {                                                                                              \
            statement;                                                                                     \
            ADD_FAILURE() << "no fatal report from " #statement;                                           \
        } catch (const ::playkit::ServiceError& raised) {                                                  \
            EXPECT_STREQ(::playkit::error_message(raised.error), ::playkit::error_message(expected_error)) \
                << #statement;                                                                             \
        }                                                                                                  \
    } while (0)

}  // namespace playkit::testing
