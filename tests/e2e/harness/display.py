"""A private X server (Xvfb) for the Windows programs' windows, and what a
person would see on it: a screenshot and the mouse cursor."""

import ctypes
import os
import shutil
import subprocess
from pathlib import Path

XVFB = "/usr/bin/Xvfb"
SCREEN = (1024, 768)


def display_unavailable():
    """Why no private X server can be started here, or None."""
    return None if Path(XVFB).exists() else "Xvfb is not installed"


class Display:
    """An Xvfb screen of `size` on the first free display number, which the
    server picks and reports itself (no race with another session's)."""

    def __init__(self, size=SCREEN):
        self.size = size
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            [XVFB, "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.process.kill()
            self.process.wait()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)

    def screenshot(self, path):
        """The whole screen as a PNG (ImageMagick's import)."""
        if not shutil.which("import"):
            raise RuntimeError("ImageMagick's import is needed for screenshots")
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-display", self.name, "-window", "root", str(path)], check=True,
                       capture_output=True, timeout=60)


def fill_root(display, rgb):
    """Paints the X screen's root window, what lies beneath every window, in
    one colour (r, g, b); False when libX11 is missing. `display` is a
    Display or a display name."""
    name = display.name if isinstance(display, Display) else display
    try:
        x11 = ctypes.CDLL("libX11.so.6")
    except OSError:
        return False
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSetWindowBackground.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    x11.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(name.encode())
    if not connection:
        return False
    root = x11.XDefaultRootWindow(connection)
    # The 24-bit screen's pixel values are the colour's bytes.
    x11.XSetWindowBackground(connection, root, rgb[0] << 16 | rgb[1] << 8 | rgb[2])
    x11.XClearWindow(connection, root)
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)
    return True


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def x_cursor(display):
    """The X server's current cursor as (hotspot, rows) with '.' transparent,
    '#' black, 'o' white and '?' anything else; None when libXfixes is missing.
    `display` is a Display or a display name."""
    name = display.name if isinstance(display, Display) else display
    try:
        x11 = ctypes.CDLL("libX11.so.6")
        fixes = ctypes.CDLL("libXfixes.so.3")
    except OSError:
        return None
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    fixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
    fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(name.encode())
    if not connection:
        return None
    try:
        pointer = fixes.XFixesGetCursorImage(connection)
        if not pointer:
            return None
        image = pointer.contents
        rows = []
        for y in range(image.height):
            row = ""
            for x in range(image.width):
                argb = image.pixels[y * image.width + x] & 0xFFFFFFFF
                alpha, rgb = argb >> 24, argb & 0xFFFFFF
                row += "." if alpha == 0 else "#" if rgb == 0 else "o" if rgb == 0xFFFFFF else "?"
            rows.append(row)
        hotspot = (image.xhot, image.yhot)
        x11.XFree(pointer)
        return hotspot, rows
    finally:
        x11.XCloseDisplay(connection)
