// The registry listing and the shortcuts inhibitor; see wayland_shortcuts.hpp.
#include "sdl/wayland_shortcuts.hpp"

#include <wayland-client.h>

#include <cstring>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"

namespace playkit::sdl {

// Lists what a Wayland desktop's registry announces and, on SDL's connection, keeps a shortcuts
// inhibitor whose answers end up in active(). One registry listener serves both uses: on_global
// fills the DesktopOffers that Objects points to, and binds the manager and a seat only when bind
// is set. The constructor needs both before it can ask for the inhibitor; from then on dispatch()
// runs on_active and on_inactive, which write m_active through Objects. wayland_desktop_offers()
// only lists, on a connection it opens and closes itself.
struct WaylandShortcuts::Objects {
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;  // SDL's display, with our queue
    wl_registry* registry = nullptr;
    zwp_keyboard_shortcuts_inhibit_manager_v1* manager = nullptr;
    wl_seat* seat = nullptr;
    zwp_keyboard_shortcuts_inhibitor_v1* inhibitor = nullptr;
    DesktopOffers* offers = nullptr;
    bool* active = nullptr;
    bool bind = false;  // bind the manager and a seat, not only list them
};

namespace {

using Objects = WaylandShortcuts::Objects;

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto* objects = static_cast<Objects*>(data);
    DesktopOffers& offers = *objects->offers;
    if (std::strcmp(interface, zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) == 0) {
        offers.shortcuts_inhibit = true;
        // Binding a second time would overwrite the only pointer to the first manager. Version 1
        // is asked for whatever version is announced.
        if (objects->bind && !objects->manager)
            objects->manager = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(
                wl_registry_bind(registry, name, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1));
    } else if (std::strcmp(interface, "zwp_idle_inhibit_manager_v1") == 0) {
        offers.idle_inhibit = true;
    } else if (std::strcmp(interface, "zwp_xwayland_keyboard_grab_manager_v1") == 0 ||
               std::strcmp(interface, "gtk_shell1") == 0) {
        // GNOME's compositor lists its Xwayland grab to Xwayland alone, and
        // lets an X11 window grab the keyboard once the window asks for it
        // (_XWAYLAND_MAY_GRAB_KEYBOARD); its own shell protocol names it.
        offers.xwayland_grab = true;
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        // SDL takes its keys from the first seat; so does the inhibitor.
        if (objects->bind && !objects->seat)
            objects->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
    (void)version;
}

// libwayland aborts on a null listener entry, so the slot is filled; an offer once listed stays
// listed.
void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER{on_global, on_global_remove};

void on_active(void* data, zwp_keyboard_shortcuts_inhibitor_v1*)
{
    *static_cast<Objects*>(data)->active = true;
}

void on_inactive(void* data, zwp_keyboard_shortcuts_inhibitor_v1*)
{
    *static_cast<Objects*>(data)->active = false;
}

const zwp_keyboard_shortcuts_inhibitor_v1_listener INHIBITOR_LISTENER{on_active, on_inactive};

}  // namespace

WaylandShortcuts::WaylandShortcuts(wl_display* display, wl_surface* surface)
    : m_display(display), m_objects(std::make_unique<Objects>())
{
    Objects& o = *m_objects;
    // These point into this object, so it must stay where it is while the listeners can run.
    o.offers = &m_offers;
    o.active = &m_active;
    o.bind = true;
    // Our own queue: SDL dispatches its default one, and never sees ours.
    o.queue = wl_display_create_queue(display);
    // Objects made through the wrapper start out on our queue; moving the registry there after its
    // creation would leave a gap in which its events could land on SDL's.
    o.wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(o.wrapper), o.queue);
    o.registry = wl_display_get_registry(o.wrapper);
    wl_registry_add_listener(o.registry, &REGISTRY_LISTENER, &o);
    // Returns once the desktop has announced its globals, so manager and seat are filled before
    // the test below.
    wl_display_roundtrip_queue(display, o.queue);
    if (o.manager && o.seat && surface) {
        o.inhibitor = zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(o.manager, surface, o.seat);
        // The inhibitor inherits our queue from its manager, and nothing dispatches that queue
        // before the listener is set, so no answer is missed.
        zwp_keyboard_shortcuts_inhibitor_v1_add_listener(o.inhibitor, &INHIBITOR_LISTENER, &o);
    }
    wl_display_flush(display);
}

WaylandShortcuts::~WaylandShortcuts()
{
    Objects& o = *m_objects;
    // Whatever sits on the queue goes before the queue itself, and the inhibitor before its
    // manager. The display is SDL's and must still be open here.
    if (o.inhibitor)
        zwp_keyboard_shortcuts_inhibitor_v1_destroy(o.inhibitor);
    if (o.manager)
        zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(o.manager);
    if (o.seat)
        wl_seat_destroy(o.seat);
    wl_registry_destroy(o.registry);
    wl_proxy_wrapper_destroy(o.wrapper);
    wl_display_flush(m_display);
    wl_event_queue_destroy(o.queue);
}

void WaylandShortcuts::dispatch()
{
    // Neither blocks nor reads the socket: it runs the listeners for events already queued, so
    // active() changes only here.
    wl_display_dispatch_queue_pending(m_display, m_objects->queue);
}

std::optional<DesktopOffers> wayland_desktop_offers()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return std::nullopt;
    DesktopOffers offers;
    bool active = false;
    Objects objects;
    objects.offers = &offers;
    objects.active = &active;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &objects);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // A failed round trip gives nothing, which a caller can tell from a desktop that answered and
    // offers none of these.
    if (!answered)
        return std::nullopt;
    return offers;
}

}  // namespace playkit::sdl
