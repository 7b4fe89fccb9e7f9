#!/usr/bin/env python3
"""What a window manager does to a window, for the window host's tests.

usage: x11_client.py close WINDOW-ID   the WM_DELETE_WINDOW client message a close button sends
       x11_client.py unfocus           takes the keyboard focus away from every window
       x11_client.py resources TEXT    sets the X resource database (as xrdb does), e.g. "Xft.dpi: 192"
"""
import ctypes
import ctypes.util
import sys


class ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
CURRENT_TIME = 0
NONE = 0
REVERT_TO_NONE = 0
XA_STRING = 31
PROP_MODE_REPLACE = 0


def open_x11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11_client: cannot open the display")
    return x11, display


def close(window):
    x11, display = open_x11()
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.window = window
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.client.data[1] = CURRENT_TIME
    if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
        sys.exit("x11_client: the event could not be sent")
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def unfocus():
    x11, display = open_x11()
    x11.XSetInputFocus(display, NONE, REVERT_TO_NONE, CURRENT_TIME)
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def resources(text):
    x11, display = open_x11()
    data = text.encode() + b"\n"
    x11.XChangeProperty(display, x11.XDefaultRootWindow(display), x11.XInternAtom(display, b"RESOURCE_MANAGER", 0),
                        XA_STRING, 8, PROP_MODE_REPLACE, data, len(data))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "close":
        close(int(sys.argv[2], 0))
    elif len(sys.argv) == 2 and sys.argv[1] == "unfocus":
        unfocus()
    elif len(sys.argv) == 3 and sys.argv[1] == "resources":
        resources(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
