// The program object's life, end_program and the fatal report.
#include "playkit/program.hpp"

#include "playkit/playkit.hpp"
#include "playkit/run_program.hpp"

namespace playkit {

namespace {

// The report waits this long before it empties the buffer and takes a key,
// so that keys a child was already pressing do not dismiss it unseen.
constexpr Ticks REPORT_PAUSE{TICKS_PER_SECOND};

[[noreturn]] void end_with_status(Program& program, int status)
{
    program.host.stop_sound();
    if (program.screen.mode != program.start_mode)
        set_screen_mode(program, static_cast<int>(program.start_mode));
    throw ProgramEnded{status};
}

[[noreturn]] void show_fatal_report(Program& program, const ServiceError& error)
{
    const std::string line = std::string(error_message(error.error)) + " in " + error.location;
    program.host.report_fatal(line);
    print_text(program, "", LineEnd::newline);
    print_text(program, line, LineEnd::newline);
    print_text(program, "Hit any key to return to system", LineEnd::newline);
    program.host.pause(program.screen, program.keyboard, REPORT_PAUSE);
    program.keyboard.clear();
    while (poll_key(program).empty()) {
    }
    end_with_status(program, 1);
}

}  // namespace

Program::Program(Host& host_) : host(host_)
{
    screen.mode = start_mode;
    screen.text_columns = 80;
    screen.cells.assign(std::size_t(TEXT_ROWS) * screen.text_columns, TextCell{});
    draw.current_colour = screen.default_foreground();
    host.attach_player(sound.queue);
}

Program::~Program()
{
    host.detach_player();
}

void end_program(Program& program)
{
    end_with_status(program, 0);
}

int run_program(Host& host, ToyMain toy)
{
    Program program(host);
    try {
        try {
            toy(program);
            end_program(program);
        } catch (const ServiceError& error) {
            show_fatal_report(program, error);
        }
    } catch (const ProgramEnded& ended) {
        host.show_final(program.screen);
        return ended.status;
    }
}

}  // namespace playkit
