#!/usr/bin/env python3
"""A small X client for the end-to-end tests, on libX11 through ctypes.
  xclient.py hold-keyboard SECONDS  grab the keyboard (prints "held"), let go after SECONDS
  xclient.py keyboard-free          exit 0 if no client holds the keyboard, 1 if one does
  xclient.py pointer-free           the same for the pointer
  xclient.py popup NAME [SECONDS]   open an ordinary window called NAME (prints its id), keep it SECONDS
  xclient.py steal NAME TOY         open a window called NAME while TOY (a window id) has the focus, let it
                                    take the focus itself once more, then print how long the focus stayed
                                    away from TOY (ms) and whose the keyboard was as TOY read on (see
                                    keyboard_as_toy_reads_on)
  xclient.py count-keys NAME        open an ordinary window called NAME (prints its id) and print "keys N TIME CODE"
                                    each time it receives a key press, N the presses so far, TIME the wall clock's
                                    seconds at its arrival, CODE its key code
  xclient.py idle                   stay connected (an X server with no client resets itself)
  xclient.py above WINDOW           exit 0 if WINDOW has the window manager's "above" state
  xclient.py destroy WINDOW         destroy another client's WINDOW, as a program gone wrong would
  xclient.py deaf-wm                take the window manager's part (prints "redirecting") and never answer
                                    a map request
"""
import ctypes, select, sys, time

x = ctypes.CDLL("libX11.so.6")
c_ulong, c_int, c_void_p = ctypes.c_ulong, ctypes.c_int, ctypes.c_void_p
x.XOpenDisplay.restype = c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = c_ulong
x.XDefaultRootWindow.argtypes = [c_void_p]
x.XGrabKeyboard.argtypes = [c_void_p, c_ulong, c_int, c_int, c_int, c_ulong]
x.XUngrabKeyboard.argtypes = [c_void_p, c_ulong]
x.XGrabPointer.argtypes = [c_void_p, c_ulong, c_int, ctypes.c_uint, c_int, c_int, c_ulong, c_ulong, c_ulong]
x.XUngrabPointer.argtypes = [c_void_p, c_ulong]
x.XCreateSimpleWindow.restype = c_ulong
x.XCreateSimpleWindow.argtypes = [c_void_p, c_ulong, c_int, c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, c_ulong, c_ulong]
x.XStoreName.argtypes = [c_void_p, c_ulong, ctypes.c_char_p]
x.XMapRaised.argtypes = [c_void_p, c_ulong]
x.XSync.argtypes = [c_void_p, c_int]
x.XFlush.argtypes = [c_void_p]
x.XInternAtom.restype = c_ulong
x.XInternAtom.argtypes = [c_void_p, ctypes.c_char_p, c_int]
x.XGetInputFocus.argtypes = [c_void_p, ctypes.POINTER(c_ulong), ctypes.POINTER(c_int)]
x.XSelectInput.argtypes = [c_void_p, c_ulong, ctypes.c_long]
x.XSetInputFocus.argtypes = [c_void_p, c_ulong, c_int, c_ulong]
x.XPending.argtypes = [c_void_p]
x.XConnectionNumber.argtypes = [c_void_p]
x.XGetWindowProperty.argtypes = [c_void_p, c_ulong, c_ulong, ctypes.c_long, ctypes.c_long, c_int, c_ulong,
                                 ctypes.POINTER(c_ulong), ctypes.POINTER(c_int), ctypes.POINTER(c_ulong),
                                 ctypes.POINTER(c_ulong), ctypes.POINTER(ctypes.POINTER(c_ulong))]


class XFocusChangeEvent(ctypes.Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("window", c_ulong), ("mode", c_int), ("detail", c_int)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("window", c_ulong), ("message_type", c_ulong), ("format", c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", c_int), ("xfocus", XFocusChangeEvent), ("xclient", XClientMessageEvent),
                ("pad", ctypes.c_long * 24)]


x.XNextEvent.argtypes = [c_void_p, ctypes.POINTER(XEvent)]
x.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, ctypes.c_long, ctypes.POINTER(XEvent)]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("xclient.py: cannot open the X display")
root = x.XDefaultRootWindow(display)
GRAB_SUCCESS, GRAB_ASYNC = 0, 1
KEY_PRESS, FOCUS_IN, FOCUS_OUT, CLIENT_MESSAGE = 2, 9, 10, 33
NOTIFY_NORMAL, NOTIFY_GRAB, NOTIFY_UNGRAB, NOTIFY_WHILE_GRABBED = 0, 1, 2, 3
KEY_PRESS_MASK, SUBSTRUCTURE_NOTIFY_MASK, SUBSTRUCTURE_REDIRECT_MASK, FOCUS_CHANGE_MASK = 1, 1 << 19, 1 << 20, 1 << 21
REVERT_TO_PARENT = 2


def grab_keyboard():
    return x.XGrabKeyboard(display, root, 0, GRAB_ASYNC, GRAB_ASYNC, 0)


def grab_pointer():
    return x.XGrabPointer(display, root, 0, 0, GRAB_ASYNC, GRAB_ASYNC, 0, 0, 0)


def events_for(seconds):
    """The events that come within SECONDS, as they come."""
    end = time.monotonic() + seconds
    event = XEvent()
    while True:
        while x.XPending(display):
            x.XNextEvent(display, ctypes.byref(event))
            yield event
        left = end - time.monotonic()
        if left <= 0:
            return
        select.select([x.XConnectionNumber(display)], [], [], left)


def keyboard_as_toy_reads_on(window, toy):
    """WINDOW takes the focus from TOY, and TOY is pinged right behind it.

    A grab that is TOY's is let go as TOY reads of the focus going (SDL 2 does
    so at every change of focus) and must be taken again at once, before TOY
    reads anything else. WINDOW, which has the focus, is told of both, and
    TOY's answer to the ping comes to the root window's listeners. The X
    server sends these in the order it did them, so the order tells, whatever
    the speed of the machine, whose the keyboard was as TOY answered:
      kept        TOY's: it let go and took it back before it answered
      held        TOY's: its grab went on
      late        nobody's: TOY let go and had not taken it back
      free        nobody's: no client held it when WINDOW took the focus
      unfocused   WINDOW did not have the focus as TOY answered
      unanswered  TOY did not answer within 2 s
    """
    protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ping_atom = x.XInternAtom(display, b"_NET_WM_PING", 0)
    cookie = int(time.monotonic() * 1000) & 0x7FFFFFFF
    ping = XEvent()
    ping.xclient.type, ping.xclient.window = CLIENT_MESSAGE, toy
    ping.xclient.message_type, ping.xclient.format = protocols, 32
    ping.xclient.l[0], ping.xclient.l[1], ping.xclient.l[2] = ping_atom, cookie, toy
    x.XSelectInput(display, window, FOCUS_CHANGE_MASK)
    x.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    x.XSync(display, 0)
    # One write: the toy has the ping queued behind the change of focus
    # before it has read either.
    x.XSetInputFocus(display, window, REVERT_TO_PARENT, 0)
    x.XSendEvent(display, toy, 0, 0, ctypes.byref(ping))
    x.XFlush(display)
    keyboard = "unfocused"
    for event in events_for(2.0):
        if event.type == CLIENT_MESSAGE and event.xclient.l[0] == ping_atom and event.xclient.l[1] == cookie:
            return keyboard
        if event.type not in (FOCUS_IN, FOCUS_OUT) or event.xfocus.window != window:
            continue
        change = (keyboard, event.type, event.xfocus.mode)
        if change == ("unfocused", FOCUS_IN, NOTIFY_NORMAL):
            return "free"
        if event.type == FOCUS_OUT and event.xfocus.mode in (NOTIFY_NORMAL, NOTIFY_WHILE_GRABBED):
            keyboard = "unfocused"  # gone on before the answer: its grabs are no longer told here
        else:
            keyboard = KEYBOARD_AFTER.get(change, keyboard)
    return "unanswered"


# How the keyboard's state (see keyboard_as_toy_reads_on) follows the focus
# events of a window that has the focus.
KEYBOARD_AFTER = {
    ("unfocused", FOCUS_IN, NOTIFY_WHILE_GRABBED): "held",
    ("held", FOCUS_IN, NOTIFY_UNGRAB): "late",
    ("kept", FOCUS_IN, NOTIFY_UNGRAB): "late",
    ("late", FOCUS_OUT, NOTIFY_GRAB): "kept",
}


def focus_away_ms(toy, seconds, until_back=False):
    """How long the focus stays away from TOY within SECONDS (read every
    millisecond), or with until_back, until it is TOY's again."""
    start = time.monotonic()
    away_until = start
    focus, revert = c_ulong(), c_int()
    while time.monotonic() - start < seconds:
        x.XGetInputFocus(display, ctypes.byref(focus), ctypes.byref(revert))
        if focus.value != toy:
            away_until = time.monotonic()
        elif until_back:
            break
        time.sleep(0.001)
    return round((away_until - start) * 1000)


command = sys.argv[1] if len(sys.argv) > 1 else ""
if command == "hold-keyboard":
    for _ in range(200):
        if grab_keyboard() == GRAB_SUCCESS:
            break
        time.sleep(0.01)
    else:
        sys.exit("xclient.py: could not grab the keyboard")
    print("held", flush=True)
    time.sleep(float(sys.argv[2]))
    x.XUngrabKeyboard(display, 0)
    x.XSync(display, 0)
elif command in ("keyboard-free", "pointer-free"):
    grab, ungrab = (grab_keyboard, x.XUngrabKeyboard) if command == "keyboard-free" else (grab_pointer, x.XUngrabPointer)
    status = grab()
    if status == GRAB_SUCCESS:
        ungrab(display, 0)
        x.XSync(display, 0)
    sys.exit(0 if status == GRAB_SUCCESS else 1)
elif command == "popup":
    window = x.XCreateSimpleWindow(display, root, 100, 100, 320, 200, 1, 0, 0xFFFFFF)
    x.XStoreName(display, window, sys.argv[2].encode())
    x.XMapRaised(display, window)
    x.XSync(display, 0)
    print("0x%x" % window, flush=True)
    time.sleep(float(sys.argv[3]) if len(sys.argv) > 3 else 3600)
elif command == "steal":
    # The window manager gives the new window the focus as it maps it, and
    # the toy takes it back; then the window takes the focus itself, which
    # is when the keyboard's order is read, and the toy takes it back again.
    toy = int(sys.argv[3], 0)
    window = x.XCreateSimpleWindow(display, root, 100, 100, 320, 200, 1, 0, 0xFFFFFF)
    x.XStoreName(display, window, sys.argv[2].encode())
    x.XMapRaised(display, window)
    x.XSync(display, 0)
    focus = focus_away_ms(toy, 2.0)
    keyboard = keyboard_as_toy_reads_on(window, toy)
    focus = max(focus, focus_away_ms(toy, 2.0, until_back=True))
    print("focus %d keyboard %s" % (focus, keyboard))
elif command == "count-keys":
    window = x.XCreateSimpleWindow(display, root, 100, 100, 320, 200, 1, 0, 0xFFFFFF)
    x.XStoreName(display, window, sys.argv[2].encode())
    x.XSelectInput(display, window, KEY_PRESS_MASK)
    x.XMapRaised(display, window)
    x.XSync(display, 0)
    print("0x%x" % window, flush=True)
    presses = 0
    for event in events_for(1e6):
        if event.type == KEY_PRESS:
            presses += 1
            # XKeyEvent: its state and keycode share the eleventh long.
            print("keys %d %.3f %d" % (presses, time.time(), event.pad[10] >> 32), flush=True)
elif command == "idle":
    print("connected", flush=True)
    while True:
        time.sleep(3600)
elif command == "deaf-wm":
    x.XSelectInput(display, root, SUBSTRUCTURE_REDIRECT_MASK)
    x.XSync(display, 0)
    print("redirecting", flush=True)
    while True:
        time.sleep(3600)
elif command == "above":
    window = int(sys.argv[2], 0)
    state, above = x.XInternAtom(display, b"_NET_WM_STATE", 0), x.XInternAtom(display, b"_NET_WM_STATE_ABOVE", 0)
    kind, fmt, count, after = c_ulong(), c_int(), c_ulong(), c_ulong()
    data = ctypes.POINTER(c_ulong)()
    x.XGetWindowProperty(display, window, state, 0, 64, 0, 4, ctypes.byref(kind), ctypes.byref(fmt),
                         ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
    sys.exit(0 if any(data[i] == above for i in range(count.value)) else 1)
elif command == "destroy":
    x.XDestroyWindow.argtypes = [c_void_p, c_ulong]
    x.XDestroyWindow(display, int(sys.argv[2], 0))
    x.XSync(display, 0)
else:
    sys.exit(__doc__)
