"""Files the end-to-end tests make: settings files, fake Java homes with the
stand-in jvm.dll, the stand-in's log, pictures and reproducible garbage."""

import json
import random
import shutil
import struct
import subprocess
import zlib
from pathlib import Path


def win_path(path):
    """The Windows name of a Linux path, through Wine's drive Z:."""
    return "Z:" + str(Path(path)).replace("/", "\\")


def reg_string(text):
    """A string value as a .reg file writes it: quoted, with \\ and " escaped."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def settings_text(sections, newline="\r\n", spaced=False):
    """A settings file's text from {section: {key: value}}; a None value
    leaves the key out. Every line ends with `newline`; `spaced` puts an
    empty line after each section."""
    lines = []
    for section, keys in sections.items():
        lines.append("[%s]" % section)
        lines.extend("%s=%s" % (k, v) for k, v in keys.items() if v is not None)
        if spaced:
            lines.append("")
    return newline.join(lines) + ("" if spaced else newline)


def settings_bytes(sections, encoding, newline="\r\n"):
    """A settings file's bytes in one of the encodings an editor saves:
    "utf-16" (little-endian with its mark), "utf-8-sig" (UTF-8 with its
    mark), "utf-8" (without one) or a code page ("cp1252", "latin-1")."""
    text = settings_text(sections, newline)
    return b"\xff\xfe" + text.encode("utf-16-le") if encoding == "utf-16" else text.encode(encoding)


def write_ini(path, sections):
    """A settings file as Windows editors write it: CRLF line ends, ANSI (code page 1252) text."""
    Path(path).write_bytes(settings_text(sections).encode("latin-1"))


def make_java_home(home, standin, vms=("client",), marker=True, jvm="jvm.dll"):
    """A fake Java home (tests/standin/README.md): bin\\java.dll when
    `marker`, the stand-in's runtime library standinrt.dll from the folder
    `standin`, and bin\\<vm>\\jvm.dll for each VM variant. `jvm` is the name of
    a library in `standin` (jvm_noinit.dll), the path of any other library, or
    the bytes of a file that is no library at all."""
    home, standin = Path(home), Path(standin)
    (home / "bin").mkdir(parents=True, exist_ok=True)
    if marker:
        (home / "bin" / "java.dll").write_bytes(b"marker")
    shutil.copy(standin / "standinrt.dll", home / "bin" / "standinrt.dll")
    for vm in vms:
        (home / "bin" / vm).mkdir(exist_ok=True)
        if isinstance(jvm, bytes):
            (home / "bin" / vm / "jvm.dll").write_bytes(jvm)
        else:
            shutil.copy(standin / jvm, home / "bin" / vm / "jvm.dll")
    return home


def read_log(path, running=False):
    """The stand-in's log: one JSON object per line. While a process may
    still write it (`running`), a last line without its line feed is one
    being written and is left out; otherwise every line must be whole."""
    path = Path(path)
    if not path.exists():
        return []
    text = path.read_text(encoding="utf-8", errors="replace")
    if running:
        text = text[:text.rfind("\n") + 1]
    return [json.loads(line) for line in text.splitlines() if line.strip()]


def bitmap_bytes(width, height, colour=lambda x, y: (200, 120, 40)):
    """A 24-bit bottom-up Windows bitmap of the given size."""
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = colour(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def png_bytes(width, height, colour=lambda x, y: (200, 120, 40, 255)):
    """An 8-bit RGBA PNG of the given size; colour(x, y) gives (r, g, b, alpha)."""
    raw = b"".join(b"\0" + b"".join(bytes(colour(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def convert_picture(source, target, *options):
    """ImageMagick's convert from one picture file to another (the format by
    the target's extension)."""
    subprocess.run(["convert", str(source), *options, str(target)], check=True, capture_output=True, timeout=60)


def screen_pixel(shot, x, y):
    """The (r, g, b) of one pixel of a screenshot file."""
    out = subprocess.run(["convert", str(shot), "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"],
                         check=True, capture_output=True, timeout=60).stdout
    return tuple(out[:3])


def garbage(seed, size, without=b""):
    """Reproducible random bytes, leaving out the bytes of `without`."""
    rnd = random.Random(seed)
    allowed = [b for b in range(256) if b not in without]
    return bytes(rnd.choice(allowed) for _ in range(size))


def read_area(area):
    """The arguments in a single-instance argument area (texts each ended by
    a zero byte, the list by an empty one), as the first instance reads them."""
    arguments, current = [], b""
    for i in range(len(area) - 1):
        if area[i]:
            current += area[i:i + 1]
            continue
        arguments.append(current)
        if area[i + 1] == 0:
            return arguments
        current = b""
    return arguments
