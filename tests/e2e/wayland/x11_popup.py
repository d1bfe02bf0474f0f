#!/usr/bin/env python3
"""Another X11 program's window popping up over the toy, on libX11 through ctypes.
  x11_popup.py PID TITLE BOUND_MS
The toy is the top-level window of process PID called TITLE. Once the X input
focus is on it, a window "a pop-up" is mapped over it and, 100 ms later, asks to
be made active as a pager or task bar would ask for it (what the window
manager grants even where it refuses an application's request). The focus is
read every millisecond for BOUND_MS from the map.
Prints "back after N ms" (N: the last reading away from the toy, 0 when it
never left) and exits 0 when the focus is on the toy at the end; otherwise
says where the focus is and exits 1; exits 2 when the toy's window is not
found or never has the focus before the pop-up."""
import ctypes, sys, time

x = ctypes.CDLL("libX11.so.6")
c_ulong, c_int, c_long, c_void_p = ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p
x.XOpenDisplay.restype = c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = c_ulong
x.XDefaultRootWindow.argtypes = [c_void_p]
x.XCreateSimpleWindow.restype = c_ulong
x.XCreateSimpleWindow.argtypes = [c_void_p, c_ulong, c_int, c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, c_ulong, c_ulong]
x.XStoreName.argtypes = [c_void_p, c_ulong, ctypes.c_char_p]
x.XFetchName.argtypes = [c_void_p, c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x.XMapRaised.argtypes = [c_void_p, c_ulong]
x.XSync.argtypes = [c_void_p, c_int]
x.XInternAtom.restype = c_ulong
x.XInternAtom.argtypes = [c_void_p, ctypes.c_char_p, c_int]
x.XGetInputFocus.argtypes = [c_void_p, ctypes.POINTER(c_ulong), ctypes.POINTER(c_int)]
x.XGetWindowProperty.argtypes = [c_void_p, c_ulong, c_ulong, c_long, c_long, c_int, c_ulong,
                                 ctypes.POINTER(c_ulong), ctypes.POINTER(c_int), ctypes.POINTER(c_ulong),
                                 ctypes.POINTER(c_ulong), ctypes.POINTER(ctypes.POINTER(c_ulong))]
x.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, c_void_p]
x.XFree.argtypes = [c_void_p]
# A window gone between the listing and a reading is an X error; Xlib's
# default handler would end this program for it.
ERROR_HANDLER = ctypes.CFUNCTYPE(c_int, c_void_p, c_void_p)
ignore_errors = ERROR_HANDLER(lambda display, event: 0)
x.XSetErrorHandler.argtypes = [ERROR_HANDLER]



def give_up(message):
    print(message, file=sys.stderr)
    sys.exit(2)


if len(sys.argv) != 4 or not sys.argv[1].isdigit() or not sys.argv[3].isdigit():
    give_up(__doc__)
pid, title, bound = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]) / 1000
display = x.XOpenDisplay(None)
if not display:
    give_up("x11_popup.py: cannot open the X display")
x.XSetErrorHandler(ignore_errors)
root = x.XDefaultRootWindow(display)
CARDINAL, WINDOW, CLIENT_MESSAGE = 6, 33, 33
SUBSTRUCTURE_NOTIFY, SUBSTRUCTURE_REDIRECT = 1 << 19, 1 << 20
SOURCE_PAGER = 2


def cardinals(window, name, kind):
    kind_back, fmt, count, after = c_ulong(), c_int(), c_ulong(), c_ulong()
    data = ctypes.POINTER(c_ulong)()
    x.XGetWindowProperty(display, window, x.XInternAtom(display, name, 0), 0, 4096, 0, kind, ctypes.byref(kind_back),
                         ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
    values = [data[i] for i in range(count.value)] if data else []
    if data:
        x.XFree(data)
    return values


def name_of(window):
    name = ctypes.c_char_p()
    if not x.XFetchName(display, window, ctypes.byref(name)) or not name.value:
        return ""
    text = name.value.decode(errors="replace")
    x.XFree(name)
    return text


def toy_window():
    for window in cardinals(root, b"_NET_CLIENT_LIST", WINDOW):
        if cardinals(window, b"_NET_WM_PID", CARDINAL) == [pid] and name_of(window) == title:
            return window
    return None


def focus():
    window, revert = c_ulong(), c_int()
    x.XGetInputFocus(display, ctypes.byref(window), ctypes.byref(revert))
    return window.value


def wait_for(seconds, test):
    end = time.monotonic() + seconds
    while not test():
        if time.monotonic() >= end:
            return False
        time.sleep(0.01)
    return True


def ask_active(window):
    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                    ("window", c_ulong), ("message_type", c_ulong), ("format", c_int), ("l", c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", c_long * 24)]

    event = Event()
    event.message.type, event.message.window, event.message.format = CLIENT_MESSAGE, window, 32
    event.message.message_type = x.XInternAtom(display, b"_NET_ACTIVE_WINDOW", 0)
    event.message.l[0] = SOURCE_PAGER
    x.XSendEvent(display, root, 0, SUBSTRUCTURE_NOTIFY | SUBSTRUCTURE_REDIRECT, ctypes.byref(event))
    x.XSync(display, 0)


if not wait_for(5, lambda: toy_window() is not None):
    give_up("x11_popup.py: no window of process %d called %r" % (pid, title))
toy = toy_window()
if not wait_for(3, lambda: focus() == toy):
    give_up("the X focus was on 0x%x (%r), not on the toy's 0x%x, before the pop-up" % (focus(), name_of(focus()), toy))
popup = x.XCreateSimpleWindow(display, root, 100, 100, 320, 200, 1, 0, 0xFFFFFF)
x.XStoreName(display, popup, b"a pop-up")
x.XMapRaised(display, popup)
x.XSync(display, 0)
start = time.monotonic()
asked = False
away = start
now = start
while now - start < bound:
    if not asked and now - start >= 0.1:
        ask_active(popup)
        asked = True
    if focus() != toy:
        away = now
    time.sleep(0.001)
    now = time.monotonic()
last = focus()
if last != toy:
    print("not back within %d ms: the X focus on 0x%x (%r)" % (round(bound * 1000), last, name_of(last)))
    sys.exit(1)
print("back after %d ms" % round((away - start) * 1000))
