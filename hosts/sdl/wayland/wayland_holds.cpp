// The registry listing, the shortcuts inhibitor and the pointer confinement;
// see wayland_holds.hpp.
#include "sdl/wayland/wayland_holds.hpp"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "pointer-constraints-unstable-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

namespace playkit::sdl {

namespace {

// One window's shortcuts inhibitor and the desktop's last answer for it.
struct Inhibitor {
    // What release_shortcuts_on finds the entry by.
    wl_surface* surface = nullptr;
    zwp_keyboard_shortcuts_inhibitor_v1* proxy = nullptr;
    // False until the desktop answers; on_active and on_inactive change it while events are
    // dispatched.
    bool active = false;
};

}  // namespace

// The state the registry, seat, keyboard and confinement listeners share. They get its address as
// their data pointer, so it must not move or go away before their proxies do. WaylandHolds keeps
// one on the heap with bind set; wayland_desktop_offers uses a short-lived one on the stack that
// only lists.
struct WaylandHolds::Objects {
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;  // SDL's display, with our queue
    wl_registry* registry = nullptr;
    wl_surface* surface = nullptr;
    zwp_keyboard_shortcuts_inhibit_manager_v1* shortcuts_manager = nullptr;
    zwp_pointer_constraints_v1* constraints = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;  // for the serial of the last key
    xdg_activation_v1* activation = nullptr;
    std::uint32_t last_key_serial = 0;
    bool key_seen = false;
    // Held by pointer because each listener keeps its Inhibitor's address, which must stay the
    // same when the vector grows or an entry is erased.
    std::vector<std::unique_ptr<Inhibitor>> inhibitors;  // the toy's window first
    zwp_confined_pointer_v1* confinement = nullptr;
    DesktopOffers* offers = nullptr;
    std::vector<std::string> globals;  // every interface listed, to tell the desktop by
    // Points at the owner's flag; stays null when only listing, where no pointer is bound and
    // nothing writes through it.
    bool* pointer_confined = nullptr;
    bool bind = false;  // bind what the holds need, not only list the offers
};

namespace {

using Objects = WaylandHolds::Objects;

void on_confined(void* data, zwp_confined_pointer_v1*)
{
    *static_cast<Objects*>(data)->pointer_confined = true;
}

void on_unconfined(void* data, zwp_confined_pointer_v1*)
{
    *static_cast<Objects*>(data)->pointer_confined = false;
}

const zwp_confined_pointer_v1_listener CONFINEMENT_LISTENER{on_confined, on_unconfined};

// The keyboard's events as SDL's own keyboard gets them; only a key's serial
// is kept (what an activation token is asked with).
void on_keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t)
{
    // Each keymap event hands over a descriptor the receiver owns; left open, one would leak at
    // every keymap change.
    close(fd);
}
// The empty handlers are needed: libwayland aborts the program when an event arrives whose
// listener entry is null.
void on_enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void on_leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void on_key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t, std::uint32_t state)
{
    auto* o = static_cast<Objects*>(data);
    // Releases are passed over, so the serial kept is that of the last press.
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        o->last_key_serial = serial;
        o->key_seen = true;
    }
}
void on_modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void on_repeat_info(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener KEYBOARD_LISTENER{on_keymap, on_enter, on_leave, on_key, on_modifiers, on_repeat_info};

// Here data is the optional in activation_token, not an Objects. The assignment copies the text,
// which libwayland keeps only for the length of the call.
void on_token(void* data, xdg_activation_token_v1*, const char* token)
{
    *static_cast<std::optional<std::string>*>(data) = token;
}

const xdg_activation_token_v1_listener TOKEN_LISTENER{on_token};

// The pointer comes and goes with the seat's mice; so does its confinement.
// The keyboard too.
void on_capabilities(void* data, wl_seat* seat, std::uint32_t capabilities)
{
    auto* o = static_cast<Objects*>(data);
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    // The capabilities are compared with the proxies already held, so an event that repeats the
    // same set changes nothing, and a mouse that returns gets a new pointer and a new confinement.
    if (pointer && !o->pointer) {
        o->pointer = wl_seat_get_pointer(seat);
        // The order in which the desktop lists its seat and its constraints does not matter: it
        // sends its whole list before it answers the seat's bind, so the constraints are bound by
        // now if they exist.
        if (o->constraints && o->surface) {
            // The null region sets no limit narrower than the surface. A persistent confinement
            // can end and start again on the same object, so both of its events may come many
            // times.
            o->confinement = zwp_pointer_constraints_v1_confine_pointer(o->constraints, o->surface, o->pointer, nullptr,
                                                                        ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_PERSISTENT);
            zwp_confined_pointer_v1_add_listener(o->confinement, &CONFINEMENT_LISTENER, o);
        }
    } else if (!pointer && o->pointer) {
        if (o->confinement)
            zwp_confined_pointer_v1_destroy(o->confinement);
        // Cleared by hand along with the flag: a destroyed proxy delivers no unconfined event, and
        // the destructor would otherwise destroy it twice.
        o->confinement = nullptr;
        *o->pointer_confined = false;
        wl_pointer_destroy(o->pointer);
        o->pointer = nullptr;
    }
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (keyboard && !o->keyboard) {
        o->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(o->keyboard, &KEYBOARD_LISTENER, o);
    } else if (!keyboard && o->keyboard) {
        wl_keyboard_destroy(o->keyboard);
        o->keyboard = nullptr;
    }
}

void on_seat_name(void*, wl_seat*, const char*) {}

const wl_seat_listener SEAT_LISTENER{on_capabilities, on_seat_name};

template <typename Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t version)
{
    // wl_registry_bind returns a void pointer, so nothing checks that Proxy and interface match;
    // the caller must name the same type in both.
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, version));
}

// Runs once for each global listed. The offers are noted in both modes; a proxy is made only with
// bind set, and only for the first global of its kind, so a second one does not replace a proxy
// still in use.
void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto* o = static_cast<Objects*>(data);
    DesktopOffers& offers = *o->offers;
    o->globals.emplace_back(interface);
    if (std::strcmp(interface, zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) == 0) {
        offers.shortcuts_inhibit = true;
        if (o->bind && !o->shortcuts_manager)
            o->shortcuts_manager = bind<zwp_keyboard_shortcuts_inhibit_manager_v1>(
                registry, name, zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1);
    } else if (std::strcmp(interface, zwp_pointer_constraints_v1_interface.name) == 0) {
        offers.pointer_constraints = true;
        if (o->bind && !o->constraints)
            o->constraints = bind<zwp_pointer_constraints_v1>(registry, name, zwp_pointer_constraints_v1_interface, 1);
    } else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        if (o->bind && !o->activation)
            o->activation = bind<xdg_activation_v1>(registry, name, xdg_activation_v1_interface, 1);
    } else if (std::strcmp(interface, "zwp_idle_inhibit_manager_v1") == 0) {
        offers.idle_inhibit = true;
    } else if (std::strcmp(interface, "zwp_xwayland_keyboard_grab_manager_v1") == 0) {
        offers.xwayland_grab = true;
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        offers.seat = true;
        // SDL takes its keys and pointer from the first seat; so do the holds.
        if (o->bind && !o->seat) {
            // Binding above the offered version is a protocol error, hence the smaller of the two:
            // an offer of 3 binds 3, an offer of 8 binds 5. The keyboard takes its version from
            // the seat, and up to 5 it sends no events beyond the six in KEYBOARD_LISTENER.
            o->seat = bind<wl_seat>(registry, name, wl_seat_interface, std::min<std::uint32_t>(version, 5));
            wl_seat_add_listener(o->seat, &SEAT_LISTENER, o);
        }
    }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER{on_global, on_global_remove};

void on_active(void* data, zwp_keyboard_shortcuts_inhibitor_v1*)
{
    static_cast<Inhibitor*>(data)->active = true;
}

void on_inactive(void* data, zwp_keyboard_shortcuts_inhibitor_v1*)
{
    static_cast<Inhibitor*>(data)->active = false;
}

const zwp_keyboard_shortcuts_inhibitor_v1_listener INHIBITOR_LISTENER{on_active, on_inactive};

// The desktop, once its globals are all listed. GNOME's lists its Xwayland
// grab to Xwayland alone, and lets an X11 window grab the keyboard once the
// window asks (_XWAYLAND_MAY_GRAB_KEYBOARD); KWin's lets it grab outright.
void told_desktop(Objects& o, const char* current_desktop)
{
    o.offers->compositor = compositor_from(o.globals, current_desktop);
    // Adds to what on_global noted and never clears it: on GNOME the registry leaves the flag
    // false and the compositor makes it true.
    o.offers->xwayland_grab = o.offers->xwayland_grab || xwayland_keeps_keyboard(o.offers->compositor);
}

}  // namespace

// Works in two round trips: the first collects the globals and binds them, the second lets the
// seat's capabilities arrive, from which on_capabilities makes the pointer, its confinement and
// the keyboard. Answers that come later wait for dispatch(). With a null surface nothing is
// inhibited or confined.
WaylandHolds::WaylandHolds(wl_display* display, wl_surface* surface)
    : m_display(display), m_objects(std::make_unique<Objects>())
{
    Objects& o = *m_objects;
    // Set before the first round trip, since on_global writes through it.
    o.offers = &m_offers;
    o.pointer_confined = &m_pointer_confined;
    o.surface = surface;
    o.bind = true;
    // Our own queue: SDL dispatches its default one, and never sees ours.
    o.queue = wl_display_create_queue(display);
    // Objects made through the wrapper start on its queue. With the plain display the registry
    // would start on the default queue, where SDL could dispatch its events first.
    o.wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(o.wrapper), o.queue);
    o.registry = wl_display_get_registry(o.wrapper);
    wl_registry_add_listener(o.registry, &REGISTRY_LISTENER, &o);
    wl_display_roundtrip_queue(display, o.queue);  // the globals
    // Needs the complete list, because compositor_from tells desktops apart by which globals are
    // there and which are not.
    told_desktop(o, std::getenv("XDG_CURRENT_DESKTOP"));
    if (surface)
        hold_shortcuts_on(surface);
    wl_display_roundtrip_queue(display, o.queue);  // the seat's pointer, and the first answers
}

// Inhibitors and confinement go before the managers and the seat they came from, and the queue
// goes last, once no proxy is attached to it. The display is SDL's and stays connected, so the
// flush is what sends the destroy requests out.
WaylandHolds::~WaylandHolds()
{
    Objects& o = *m_objects;
    for (const std::unique_ptr<Inhibitor>& inhibitor : o.inhibitors)
        zwp_keyboard_shortcuts_inhibitor_v1_destroy(inhibitor->proxy);
    if (o.confinement)
        zwp_confined_pointer_v1_destroy(o.confinement);
    if (o.pointer)
        wl_pointer_destroy(o.pointer);
    if (o.keyboard)
        wl_keyboard_destroy(o.keyboard);
    if (o.activation)
        xdg_activation_v1_destroy(o.activation);
    if (o.shortcuts_manager)
        zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(o.shortcuts_manager);
    if (o.constraints)
        zwp_pointer_constraints_v1_destroy(o.constraints);
    if (o.seat)
        wl_seat_destroy(o.seat);
    wl_registry_destroy(o.registry);
    wl_proxy_wrapper_destroy(o.wrapper);
    wl_display_flush(m_display);
    wl_event_queue_destroy(o.queue);
}

void WaylandHolds::dispatch()
{
    // Runs only the handlers of events already read from the socket and never waits. Reading is
    // left to whoever else reads the connection, such as SDL's event loop, so the flags are as
    // fresh as the last read and the last call here.
    wl_display_dispatch_queue_pending(m_display, m_objects->queue);
}

// Does nothing where the desktop offers no inhibitor or no seat. The surface must not have an
// inhibitor yet: the protocol treats a second one for the same surface and seat as an error, which
// ends the connection.
void WaylandHolds::hold_shortcuts_on(wl_surface* surface)
{
    Objects& o = *m_objects;
    if (!o.shortcuts_manager || !o.seat)
        return;
    auto inhibitor = std::make_unique<Inhibitor>();
    inhibitor->surface = surface;
    inhibitor->proxy =
        zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(o.shortcuts_manager, surface, o.seat);
    // The address stays valid after the move below, which passes on ownership and leaves the
    // Inhibitor where it is.
    zwp_keyboard_shortcuts_inhibitor_v1_add_listener(inhibitor->proxy, &INHIBITOR_LISTENER, inhibitor.get());
    o.inhibitors.push_back(std::move(inhibitor));
    wl_display_flush(m_display);
}

void WaylandHolds::release_shortcuts_on(wl_surface* surface)
{
    auto& inhibitors = m_objects->inhibitors;
    const auto held = std::find_if(inhibitors.begin(), inhibitors.end(),
                                   [&](const std::unique_ptr<Inhibitor>& i) { return i->surface == surface; });
    if (held == inhibitors.end())
        return;
    // The proxy goes first, since its listener data is the Inhibitor that erase frees. A surface
    // with no entry has already returned.
    zwp_keyboard_shortcuts_inhibitor_v1_destroy((*held)->proxy);
    inhibitors.erase(held);
}

void WaylandHolds::ask_shortcuts_again()
{
    // Copied first, because the loop below changes the vector it would otherwise walk. The order
    // survives: from A, B, renewing A gives B, A, and renewing B gives A, B again. Each new
    // inhibitor counts as inactive until the desktop answers.
    std::vector<wl_surface*> surfaces;
    for (const std::unique_ptr<Inhibitor>& inhibitor : m_objects->inhibitors)
        surfaces.push_back(inhibitor->surface);
    for (wl_surface* surface : surfaces) {
        release_shortcuts_on(surface);
        hold_shortcuts_on(surface);
    }
}

bool WaylandHolds::connection_lost() const
{
    // A display error is final in libwayland: once set it stays, and the connection cannot be used
    // again.
    return wl_display_get_error(m_display) != 0;
}

bool WaylandHolds::shortcuts_active() const
{
    const auto& inhibitors = m_objects->inhibitors;
    // One active inhibitor is enough, whichever window it belongs to; with none at all the answer
    // is false.
    return std::any_of(inhibitors.begin(), inhibitors.end(),
                       [](const std::unique_ptr<Inhibitor>& i) { return i->active; });
}

std::optional<std::string> WaylandHolds::activation_token()
{
    Objects& o = *m_objects;
    dispatch();  // a key read with SDL's events
    if (!o.activation || !o.surface || connection_lost())
        return std::nullopt;
    std::optional<std::string> token;
    xdg_activation_token_v1* asked = xdg_activation_v1_get_activation_token(o.activation);
    // The request inherits our queue from the activation object, so the round trips below are what
    // run on_token.
    xdg_activation_token_v1_add_listener(asked, &TOKEN_LISTENER, &token);
    // Before any key (a toy named on the command line) the surface alone:
    // the desktop decides what such a token is worth.
    if (o.key_seen && o.seat)
        xdg_activation_token_v1_set_serial(asked, o.last_key_serial, o.seat);
    xdg_activation_token_v1_set_surface(asked, o.surface);
    xdg_activation_token_v1_commit(asked);
    // The desktop answers the commit at once; a second round trip for one
    // that answers a moment later.
    for (int round = 0; round < 2 && !token; ++round)
        if (wl_display_roundtrip_queue(m_display, o.queue) < 0)
            break;
    // Destroyed before returning, since its listener points at the local token.
    xdg_activation_token_v1_destroy(asked);
    wl_display_flush(m_display);
    // Still empty when the desktop gave no answer within the two round trips or the connection
    // failed.
    return token;
}

bool WaylandHolds::has_pointer() const
{
    return m_objects->pointer != nullptr;
}

bool wayland_connection_lost(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the rest, so it must be set first.
    SDL_VERSION(&info.version);
    // The wl member may be read only for a Wayland window; for another window system the answer is
    // false.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return false;
    return wl_display_get_error(info.info.wl.display) != 0;
}

// Asks over a connection of its own, so it needs no window and no SDL display. Nothing is returned
// when connecting or the round trip fails, which keeps "no answer" apart from a desktop that
// offers nothing.
std::optional<DesktopOffers> wayland_desktop_offers(const char* current_desktop)
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return std::nullopt;
    DesktopOffers offers;
    Objects objects;
    // With bind left false, on_global makes no proxies, so the registry is the only one to destroy
    // before disconnecting.
    objects.offers = &offers;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &objects);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return std::nullopt;
    // Works after the disconnect because the globals were copied as strings.
    told_desktop(objects, current_desktop);
    return offers;
}

}  // namespace playkit::sdl
