// The quit signals' handling, each case in a child process of its own (the
// handlers and the closing alarm are the process's).
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>

#include "sdl/sdl_signals.hpp"

namespace playkit::sdl {
namespace {

constexpr int ENDED_AS_EXPECTED = 7;
constexpr int ENDED_OTHERWISE = 8;

long long alarm_left_us()
{
    itimerval timer{};
    getitimer(ITIMER_REAL, &timer);
    return timer.it_value.tv_sec * 1000000LL + timer.it_value.tv_usec;
}

TEST(SdlSignalsDeathTest, ASignalStartedIgnoredStaysIgnored)
{
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                std::signal(number, SIG_IGN);
                catch_quit_signals();
                std::raise(number);  // caught, this would end the opening program at once
                struct sigaction now {};
                sigaction(number, nullptr, &now);
                _exit(now.sa_handler == SIG_IGN && !quit_signal_received() ? ENDED_AS_EXPECTED : ENDED_OTHERWISE);
            },
            testing::ExitedWithCode(ENDED_AS_EXPECTED), "")
            << number;
        // Not ignored, the same signal ends the program while the host opens.
        EXPECT_EXIT(
            {
                catch_quit_signals();
                std::raise(number);
                _exit(ENDED_OTHERWISE);
            },
            testing::ExitedWithCode(0), "")
            << number;
    }
}

TEST(SdlSignalsDeathTest, FurtherSignalsKeepTheFirstOnesClosingTime)
{
    EXPECT_EXIT(
        {
            catch_quit_signals();
            quit_signals_close_the_host();
            std::raise(SIGTERM);
            const long long first = alarm_left_us();
            if (!quit_signal_received() || first <= 0 || first > 1000000)
                _exit(ENDED_OTHERWISE);
            while (alarm_left_us() >= first) {
            }  // until the closing time has come a little nearer
            // A stream of signals must not put off the end of a stuck toy.
            std::raise(SIGINT);
            std::raise(SIGTERM);
            _exit(alarm_left_us() < first ? ENDED_AS_EXPECTED : ENDED_OTHERWISE);
        },
        testing::ExitedWithCode(ENDED_AS_EXPECTED), "");
}

TEST(SdlSignalsDeathTest, SigHupIsACloseRequestOnceTheHostIsOpen)
{
    // A terminal closed: the same as SIGTERM, not the default end by signal.
    EXPECT_EXIT(
        {
            catch_quit_signals();
            quit_signals_close_the_host();
            std::raise(SIGHUP);
            _exit(quit_signal_received() ? ENDED_AS_EXPECTED : ENDED_OTHERWISE);
        },
        testing::ExitedWithCode(ENDED_AS_EXPECTED), "");
}

}  // namespace
}  // namespace playkit::sdl
