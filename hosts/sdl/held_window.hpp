// A full-screen window held as a toy's is, for a program that draws its own
// pictures (the toy box's chooser): SDL started as for a toy, the window made
// through the same window system, display and covers, and its holds (the
// keyboard, the focus, the covers of the other monitors) taken and given back
// on the program's word, so that another program's window can come in front
// of it and the holds be taken again the moment that one goes. Program thread
// only; SDL's events are pumped by the program, which hands each to take_event.
#pragma once
#include <SDL_events.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "playkit/screen.hpp"
#include "playkit/time.hpp"
#include "sdl/monitor_covers.hpp"
#include "sdl/sdl_host.hpp"
#include "sdl/warnings.hpp"
#include "sdl/window_system.hpp"

namespace playkit::sdl {

class HeldWindow {
public:
    // `holds`: false in a kiosk, where the compositor shows only this window
    // and nothing needs holding (no grab, no cover). Nothing, and the
    // reason, when no display or window can be had.
    static std::unique_ptr<HeldWindow> open(const Warnings& warnings, bool holds, std::string& error);
    ~HeldWindow();
    HeldWindow(const HeldWindow&) = delete;
    HeldWindow& operator=(const HeldWindow&) = delete;

    SDL_Window* window() const { return m_display->window(); }
    // Draws the picture at 4:3 on the window's first monitor (where a kiosk
    // stretches the window over every monitor), black around it.
    void show(const RgbImage& picture);
    // The picture's place in the window, as show puts it.
    Area picture_area() const;

    // Takes the holds (the first time also the covers and the full-screen
    // state, in the order the window system wants), at once.
    void hold(Ticks now);
    // Gives the grabs and the focus back so that another window can come in
    // front; the covers and the full-screen state stay.
    void let_go();
    bool holding() const { return m_holding; }
    // Whether it holds the keyboard now (X11: its grab granted, so no other
    // window holds it).
    bool keyboard_held() const { return m_holding && (!m_holds || m_window_system.keyboard_held()); }
    // While holding: asks for the keyboard and the focus again at once, as
    // when the focus comes back (for the moments after another window went).
    void ask_again(Ticks now);
    // While holding: the keyboard kept, the focus and the front no longer
    // asked for (while the toy box's toy comes in front), until let_go.
    void keep_keyboard_only();
    // Every event SDL queued, before the program looks at it: true when it
    // was the window system's or a cover's alone.
    bool take_event(const SDL_Event& event, Ticks now);
    // After each round of events: the desktop's answers taken, and while
    // holding what is missing taken back and the covers kept.
    void check(Ticks now);
    // Whether the focus is on a window of process `pid`; nothing where the
    // window system does not tell.
    std::optional<bool> focus_in_process(long pid) const { return m_window_system.focus_in_process(window(), pid); }
    // How far process `pid` has a window shown; nothing where the window
    // system does not tell.
    std::optional<ProcessWindow> window_of_process(long pid) const
    {
        return m_window_system.window_of_process(window(), pid);
    }
    // The environment for a program started now to come in front of the
    // window (see WindowSystem::front_hand_over); asked while holding.
    std::vector<std::string> front_hand_over() { return m_window_system.front_hand_over(window()); }
    // Another program destroyed the window.
    bool gone() const { return m_gone; }

private:
    void restore_if_minimised(Ticks now);
    HeldWindow(const Warnings& warnings, OpenedWindow opened, bool holds);

    std::string m_title;
    OpenedWindow m_opened;  // the session stopped last
    WindowSystem& m_window_system;
    SdlDisplay* m_display;
    std::unique_ptr<MonitorCovers> m_covers;  // from the first hold on
    bool m_holds;
    bool m_holding = false;
    bool m_gone = false;
    Ticks m_next_restore{0};
};

}  // namespace playkit::sdl
