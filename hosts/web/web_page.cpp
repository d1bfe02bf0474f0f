// The page's side of the web host, as small JavaScript functions built into
// the module. `Module.page` is the toy player object the page handed to the
// module when it made it (web/toy-page.js). Main thread only.
#include "web/web_page.hpp"

#include <emscripten.h>

namespace playkit::web {

namespace {

EM_JS(void, js_show_frame,
      (const std::uint8_t* rgba, int width, int height, int x, int y, int box_width, int box_height),
      { Module.page.showFrame(HEAPU8.buffer, rgba, width, height, x, y, box_width, box_height); });

// Fills seven ints: year, month, day, hour, minute, second, hundredths.
EM_JS(void, js_time_of_day, (int* out), {
    const now = new Date();
    const fields = [
        now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes(), now.getSeconds(),
        Math.floor(now.getMilliseconds() / 10)
    ];
    HEAP32.set(fields, out >> 2);
});

EM_JS(void, js_report_fatal, (const char* text, int length), { Module.page.reportFatal(UTF8ToString(text, length)); });

// The rest is the page's: a timer that page.wake() may cut short.
EM_ASYNC_JS(void, js_rest, (int milliseconds), { await Module.page.rest(milliseconds); });

EM_JS(void, js_wake, (), { Module.page.wake(); });

EM_JS(void, js_attach_host, (void* host), { Module.page.attachHost(host); });

}  // namespace

double page_now_ms()
{
    return emscripten_get_now();
}

void page_rest(int milliseconds)
{
    js_rest(milliseconds < 0 ? 0 : milliseconds);
}

void page_wake()
{
    js_wake();
}

void page_show_frame(const std::uint8_t* rgba, int width, int height, const ChangedBox& changed)
{
    js_show_frame(rgba, width, height, changed.x, changed.y, changed.width, changed.height);
}

TimeOfDay page_time_of_day()
{
    int fields[7] = {};
    js_time_of_day(fields);
    return TimeOfDay{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}

void page_report_fatal(std::string_view text)
{
    js_report_fatal(text.data(), int(text.size()));
}

void page_attach_host(void* host)
{
    js_attach_host(host);
}

}  // namespace playkit::web
