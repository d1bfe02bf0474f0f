// The session bus question of screensaver_service.hpp, asked through libdbus.
#include "sdl/screensaver_service.hpp"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "common/variable_set.hpp"

namespace playkit::sdl {

namespace {

// libdbus would otherwise start a bus of its own (autolaunch) when neither
// is there.
bool session_bus_named()
{
    if (variable_set(std::getenv("DBUS_SESSION_BUS_ADDRESS")))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!variable_set(runtime))
        return false;
    struct stat info {};
    return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

bool screensaver_service_present()
{
    if (!session_bus_named())
        return false;
    DBusError error;
    dbus_error_init(&error);
    // A private connection, closed here: the shared one would stay open.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    const bool present = dbus_bus_name_has_owner(bus, "org.freedesktop.ScreenSaver", &error);
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return present;
}

}  // namespace playkit::sdl
