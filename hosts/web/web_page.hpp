// What the web host asks of the page it runs in: the page's clock, a rest that
// hands the browser control, the canvas, the local time and the console. The
// JavaScript side is the page's toy player (web/toy-page.js), reached through
// the module it made. Main thread only, like everything in the browser.
#pragma once
#include <cstdint>
#include <string_view>

#include "playkit/time.hpp"
#include "web/rgba_frame.hpp"

namespace playkit::web {

// Milliseconds on the page's monotonic clock.
double page_now_ms();
// Suspends the toy (Asyncify) and lets the browser run for `milliseconds`,
// or less when page_wake ends the rest first.
void page_rest(int milliseconds);
// Ends the rest under way at once (a key, a tap or the end has arrived), so
// that the toy answers it without waiting out the rest; nothing between rests.
void page_wake();
// Puts the part `changed` of an RGBA picture of width × height pixels onto
// the canvas; the page reads the pixels where they are, in the module's memory.
void page_show_frame(const std::uint8_t* rgba, int width, int height, const ChangedBox& changed);
TimeOfDay page_time_of_day();
void page_report_fatal(std::string_view text);

// Hands the page the host object that its key and audio callbacks go to, or
// takes it back (nullptr) when the toy has ended.
void page_attach_host(void* host);

}  // namespace playkit::web
