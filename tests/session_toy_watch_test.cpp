// The toy box's deadlines for its toy: when it is asked to end and when it is
// killed, for each way a toy can go wrong, and nothing for one that behaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toy_watch.hpp"

namespace playkit::session {
namespace {

using Due = ToyWatch::Due;

// One step of a timeline. Only a look has its expected and toy_box_in_front compared; the other
// kinds just feed the watch, so their defaults there mean nothing.
struct Event {
    enum class Kind { came_in_front, left_front, end_wanted, look } kind;
    std::int64_t at_ms;
    Due expected = Due::nothing;
    bool toy_box_in_front = false;
};

struct Case {
    const char* name;
    std::vector<Event> events;
};

TEST(ToyWatch, AToyThatDoesNotComeOrDoesNotGoIsAskedThenKilled)
{
    using K = Event::Kind;
    // The looks sit on either side of a deadline. With no window the ask falls due at 3000, not at
    // 2999, and the kill 2000 later at 5000; the look at 9000 shows the kill is reported once. A
    // window lost at 8000 brings the ask at 10000, unless the toy comes back first. A wanted end
    // is asked for at once.
    const Case cases[] = {
        {"comes in front at once and stays",
         {{K::look, 2999}, {K::came_in_front, 200}, {K::look, 60000, Due::nothing, false}}},
        {"never shows a window, ignores being asked",
         {{K::look, 2999, Due::nothing, false},
          {K::look, 3000, Due::ask_to_end, true},
          {K::look, 4999, Due::nothing, true},
          {K::look, 5000, Due::kill, true},
          {K::look, 9000, Due::nothing, true}}},
        {"its window goes but it lives on",
         {{K::came_in_front, 500},
          {K::left_front, 8000},
          {K::look, 8001, Due::nothing, true},
          {K::look, 10000, Due::ask_to_end, true},
          {K::look, 12000, Due::kill, true}}},
        {"the focus comes to the toy box for a moment and the toy takes it back",
         {{K::came_in_front, 500},
          {K::left_front, 8000},
          {K::look, 8001, Due::nothing, true},
          {K::came_in_front, 8100},
          {K::look, 60000, Due::nothing, false}}},
        {"a grown-up leaves while it starts",
         {{K::end_wanted, 1000}, {K::look, 1000, Due::ask_to_end, true}, {K::look, 3000, Due::kill, true}}},
        {"a late focus change after the end was asked changes nothing",
         {{K::look, 3000, Due::ask_to_end, true}, {K::came_in_front, 3100}, {K::look, 5000, Due::kill, true}}},
    };
    for (const Case& c : cases) {
        // A fresh watch for each case, started at 0, so the event times count from the toy's
        // start.
        ToyWatch watch(0);
        for (const Event& event : c.events) {
            std::string why;
            switch (event.kind) {
            // Here continue moves on to the next event, past the checks below; only a look breaks
            // out of the switch to reach them.
            case K::came_in_front: watch.came_in_front(event.at_ms); continue;
            case K::left_front: watch.left_front(event.at_ms); continue;
            case K::end_wanted: watch.end_wanted(event.at_ms); continue;
            case K::look: break;
            }
            EXPECT_EQ(watch.due(event.at_ms, why), event.expected) << c.name << " at " << event.at_ms;
            EXPECT_EQ(watch.toy_box_in_front(), event.toy_box_in_front) << c.name << " at " << event.at_ms;
            // A kill or an ask must give its reason; the ask at 1000, which follows end_wanted, is
            // left unchecked.
            if (event.expected == Due::kill || (event.expected == Due::ask_to_end && event.at_ms != 1000)) {
                EXPECT_FALSE(why.empty()) << c.name;
            }
        }
    }
}

}  // namespace
}  // namespace playkit::session
