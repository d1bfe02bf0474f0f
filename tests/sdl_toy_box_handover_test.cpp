// The keyboard handed from the toy box to its toy: what the toy accepts as
// the toy box's socket, and the two sides' exchange.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "common/toy_box_variables.hpp"
#include "sdl/toy_box_handover.hpp"

namespace playkit::sdl {
namespace {

using std::chrono::milliseconds;

// In each case getenv's own pointer goes straight to take_handover, and the variable must be gone
// afterwards whether or not the value was taken, so a refused value does not stay in the
// environment either.
TEST(ToyBoxHandover, OnlyASocketsDescriptorIsTakenAndTheVariableGoes)
{
    const std::optional<HandoverPair> pair = make_handover_pair();
    ASSERT_TRUE(pair);
    // An open descriptor that is no socket: its refusal has to come from what it is, where "99999"
    // stands for a number with nothing open behind it.
    const int file = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    const std::string toy = std::to_string(pair->toy);
    const struct {
        std::string value;
        bool taken;
    } cases[] = {
        {toy, true},    {"", false},  {"x1", false},    {toy + " ", false},
        {"2", false},   {"0", false}, {"99999", false}, {std::to_string(file), false},
        {"987", false},
    };
    for (const auto& c : cases) {
        setenv(HANDOVER_SOCKET_VARIABLE, c.value.c_str(), 1);
        const std::optional<int> taken = take_handover(std::getenv(HANDOVER_SOCKET_VARIABLE));
        EXPECT_EQ(taken.has_value(), c.taken) << "'" << c.value << "'";
        EXPECT_EQ(std::getenv(HANDOVER_SOCKET_VARIABLE), nullptr) << "'" << c.value << "'";
    }
    EXPECT_EQ(take_handover(nullptr), std::nullopt);
    EXPECT_NE(fcntl(pair->toy, F_GETFD) & FD_CLOEXEC, 0) << "nothing the toy starts inherits it";
    close(file);
    close(pair->toy);
    close(pair->toy_box);
}

TEST(ToyBoxHandover, TheToyWaitsUntilTheToyBoxLetsGo)
{
    const std::optional<HandoverPair> pair = make_handover_pair();
    ASSERT_TRUE(pair);
    EXPECT_FALSE(toy_is_ready_to_hold(pair->toy_box)) << "nothing said yet";
    bool answered = false;
    // say_ready_and_wait blocks until the toy box answers, so the toy gets a thread of its own;
    // `answered` needs no lock because it is read only after the join.
    std::thread toy([&] { answered = say_ready_and_wait(pair->toy, milliseconds(60000)); });
    while (!toy_is_ready_to_hold(pair->toy_box))
        std::this_thread::yield();
    let_toy_hold(pair->toy_box);
    toy.join();
    EXPECT_TRUE(answered);
    close(pair->toy_box);
}

TEST(ToyBoxHandover, AToyBoxThatIsGoneOrSilentDoesNotKeepTheToyBack)
{
    const std::optional<HandoverPair> gone = make_handover_pair();
    ASSERT_TRUE(gone);
    // Closed before the toy speaks, so the wait meets a peer that has gone. The silent toy box
    // further down keeps its end open until after the call, and there the patience of zero is what
    // ends the wait.
    close(gone->toy_box);
    EXPECT_FALSE(say_ready_and_wait(gone->toy, milliseconds(60000))) << "at once, not after the patience";
    const std::optional<HandoverPair> silent = make_handover_pair();
    ASSERT_TRUE(silent);
    EXPECT_FALSE(say_ready_and_wait(silent->toy, milliseconds(0)));
    close(silent->toy_box);
}

}  // namespace
}  // namespace playkit::sdl
