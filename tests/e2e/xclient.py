#!/usr/bin/env python3
"""A small X client for the end-to-end tests, on libX11 through ctypes.
  xclient.py hold-keyboard SECONDS  grab the keyboard (prints "held"), let go after SECONDS
  xclient.py keyboard-free          exit 0 if no client holds the keyboard, 1 if one does
  xclient.py pointer-free           the same for the pointer
  xclient.py popup NAME [SECONDS]   open an ordinary window called NAME (prints its id), keep it SECONDS
  xclient.py steal NAME TOY         open a window called NAME while TOY (a window id) has the focus, then
                                    print how long the focus and the keyboard stayed away from TOY (ms)
  xclient.py idle                   stay connected (an X server with no client resets itself)
  xclient.py above WINDOW           exit 0 if WINDOW has the window manager's "above" state
  xclient.py deaf-wm                take the window manager's part (prints "redirecting") and never answer
                                    a map request
"""
import ctypes, sys, time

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
x.XGetWindowProperty.argtypes = [c_void_p, c_ulong, c_ulong, ctypes.c_long, ctypes.c_long, c_int, c_ulong,
                                 ctypes.POINTER(c_ulong), ctypes.POINTER(c_int), ctypes.POINTER(c_ulong),
                                 ctypes.POINTER(c_ulong), ctypes.POINTER(ctypes.POINTER(c_ulong))]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("xclient.py: cannot open the X display")
root = x.XDefaultRootWindow(display)
GRAB_SUCCESS, GRAB_ASYNC = 0, 1


def grab_keyboard():
    return x.XGrabKeyboard(display, root, 0, GRAB_ASYNC, GRAB_ASYNC, 0)


def grab_pointer():
    return x.XGrabPointer(display, root, 0, 0, GRAB_ASYNC, GRAB_ASYNC, 0, 0, 0)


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
    # The focus is read every millisecond from the moment the window is
    # mapped; the keyboard is the toy's when this client cannot grab it.
    toy = int(sys.argv[3], 0)
    window = x.XCreateSimpleWindow(display, root, 100, 100, 320, 200, 1, 0, 0xFFFFFF)
    x.XStoreName(display, window, sys.argv[2].encode())
    x.XMapRaised(display, window)
    x.XSync(display, 0)
    start = time.monotonic()
    away_until = keyboard_away_until = start
    focus, revert = c_ulong(), c_int()
    while time.monotonic() - start < 2.0:
        x.XGetInputFocus(display, ctypes.byref(focus), ctypes.byref(revert))
        now = time.monotonic()
        if focus.value != toy:
            away_until = now
        if grab_keyboard() == GRAB_SUCCESS:
            x.XUngrabKeyboard(display, 0)
            x.XSync(display, 0)
            keyboard_away_until = now
        time.sleep(0.001)
    print("focus %d keyboard %d" % (round((away_until - start) * 1000), round((keyboard_away_until - start) * 1000)))
elif command == "idle":
    print("connected", flush=True)
    while True:
        time.sleep(3600)
elif command == "deaf-wm":
    SUBSTRUCTURE_REDIRECT = 1 << 20
    x.XSelectInput.argtypes = [c_void_p, c_ulong, ctypes.c_long]
    x.XSelectInput(display, root, SUBSTRUCTURE_REDIRECT)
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
else:
    sys.exit(__doc__)
