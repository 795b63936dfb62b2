"""What brand's tests share: the programs under test, icon files made here
(bitmaps and PNG images written byte by byte, and one from ImageMagick), an
.ico reader of our own, the resources of a PE file read with pefile, and the
check that a branded copy differs from its input only where branding says."""

import hashlib
import shutil
import struct
import subprocess
import zlib
from pathlib import Path

import pefile

ROOT = Path(__file__).resolve().parents[3]
LINUX_BRAND = ROOT / "dist" / "linux-x64" / "brand"
WINDOWS_BRAND = ROOT / "dist" / "windows-x64" / "brand.exe"
LAUNCHERS = {"x64": ROOT / "build" / "win64" / "launcher.exe", "x86": ROOT / "build" / "win32" / "launcher.exe"}
# The console builds beside them.
CONSOLE_LAUNCHERS = {arch: path.with_name("launcher-console.exe") for arch, path in LAUNCHERS.items()}
WIN64_TESTS = ROOT / "build" / "win64" / "tests"
RESOURCE_PROBE = WIN64_TESTS / "brand" / "ResourceProbe.exe"
CONVERT = Path("/usr/bin/convert")  # ImageMagick's own, where installed

RT_ICON, RT_STRING, RT_GROUP_ICON, RT_VERSION = 3, 6, 14, 16
IMAGE_SCN_MEM_DISCARDABLE = 0x02000000


def launcher_version():
    """The four numbers of the top-level VERSION file, missing ones 0."""
    parts = [int(p) for p in (ROOT / "VERSION").read_text().strip().split(".")]
    return tuple(parts + [0] * (4 - len(parts)))


def run_brand(args, brand=LINUX_BRAND, cwd=None):
    return subprocess.run([str(brand)] + [str(a) if not isinstance(a, bytes) else a for a in args],
                          capture_output=True, cwd=cwd, timeout=60)


def digest(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


# ---------------------------------------------------------------- icons

def pixels(size, seed):
    """size x size RGBA pixels, top row first: a disc on a transparent ground
    whose colour depends on the seed, so that every image of a file differs."""
    colour = ((seed * 71) % 256, (seed * 151 + 40) % 256, (seed * 37 + 90) % 256, 255)
    rows = []
    centre, radius = (size - 1) / 2, size * 0.4
    for y in range(size):
        row = bytearray()
        for x in range(size):
            inside = (x - centre) ** 2 + (y - centre) ** 2 <= radius ** 2
            row += bytes(colour) if inside else b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png_image(size, seed=1):
    """An 8-bit RGBA PNG, the form icon editors write for 256-pixel images."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + row for row in pixels(size, seed))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib_image(size, bits=32, seed=1):
    """An icon bitmap: BITMAPINFOHEADER, palette, pixels bottom-up, AND mask."""
    rows = pixels(size, seed)
    palette = b""
    if bits == 32:
        body = b"".join(b"".join(bytes((r[i + 2], r[i + 1], r[i], r[i + 3])) for i in range(0, len(r), 4))
                        for r in reversed(rows))
    else:
        # Two colours used of the palette: the ground (0) and the disc (1).
        colours = 1 << bits
        palette = b"\0\0\0\0" + bytes((rows[size // 2][size * 2 + 2], rows[size // 2][size * 2 + 1],
                                       rows[size // 2][size * 2], 0)) + b"\0\0\0\0" * (colours - 2)
        stride = (size * bits + 31) // 32 * 4
        body = b""
        for r in reversed(rows):
            indices = [1 if r[i + 3] else 0 for i in range(0, len(r), 4)]
            packed = bytearray(stride)
            for x, index in enumerate(indices):
                bit = x * bits
                packed[bit // 8] |= index << (8 - bits - bit % 8)
            body += bytes(packed)
    mask_stride = (size + 31) // 32 * 4
    mask = b""
    for r in reversed(rows):
        packed = bytearray(mask_stride)
        for x in range(size):
            if r[4 * x + 3] == 0:
                packed[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(packed)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, len(body) + len(mask), 0, 0, 0, 0)
    return header + palette + body + mask


def ico_file(images):
    """An .ico file; images are (width, height, bit count, bytes)."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, bits, data in images:
        colours = (1 << bits) if bits < 8 else 0
        out += struct.pack("<BBBBHHII", width % 256, height % 256, colours % 256, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, _, data in images)


ICON_KINDS = {
    # name: images as (size, bits, PNG?)
    "one size": [(32, 32, False)],
    "many sizes": [(16, 4, False), (24, 8, False), (32, 32, False), (48, 32, False), (64, 32, False), (256, 32, True)],
}


def make_icon(kind, folder):
    """The .ico file of one kind in folder; "imagemagick" is ImageMagick's
    own writer with a 256-pixel PNG image and 48, 32 and 16 pixel bitmaps."""
    path = Path(folder) / (kind.replace(" ", "-") + ".ico")
    if kind == "imagemagick":
        subprocess.run([str(CONVERT), "-size", "256x256", "xc:none", "-fill", "#c8431b", "-draw", "circle 128,128 128,24",
                        "-depth", "8", "-define", "icon:auto-resize=256,48,32,16", str(path)], check=True, timeout=120)
        return path
    images = []
    for seed, (size, bits, png) in enumerate(ICON_KINDS[kind], start=1):
        data = png_image(size, seed) if png else dib_image(size, bits, seed)
        images.append((size, size, bits, data))
    path.write_bytes(ico_file(images))
    return path


def read_ico(path):
    """[(width, height, bits, bytes)] of an .ico file, sizes from each image."""
    data = Path(path).read_bytes()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for index in range(count):
        _, _, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        image = data[offset:offset + size]
        if image.startswith(b"\x89PNG"):
            width, height = struct.unpack_from(">II", image, 16)
            bits = 32
        else:
            width, double_height, _, bits = struct.unpack_from("<iiHH", image, 4)
            height = double_height // 2
        images.append((width, height, bits, image))
    return images


# ---------------------------------------------------------------- PE files

def resources(path):
    """{(type, name, language): bytes} of a PE file; names are ints or strings."""
    found = {}
    with pefile.PE(str(path)) as pe:
        if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
            return found
        for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            type_key = type_entry.id if type_entry.name is None else str(type_entry.name)
            for name_entry in type_entry.directory.entries:
                name_key = name_entry.id if name_entry.name is None else str(name_entry.name)
                for lang_entry in name_entry.directory.entries:
                    entry = lang_entry.data.struct
                    found[(type_key, name_key, lang_entry.id)] = pe.get_data(entry.OffsetToData, entry.Size)
    return found


def icon_group(path):
    """The first icon group: (its id, [(width, height, colours, planes, bits, bytes, image id)])."""
    groups = sorted((name, data) for (kind, name, _), data in resources(path).items() if kind == RT_GROUP_ICON)
    group_id, data = groups[0]
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, kind, len(data)) == (0, 1, 6 + 14 * count), "malformed icon group"
    return group_id, [struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i) for i in range(count)]


def version_info(path):
    """The version resource as pefile reads it: {"file": (a, b, c, d), "product": ..., "flags": ..., "os": ...,
    "type": ..., "tables": {table key: {name: text}}, "translations": [(language, code page)]}."""
    with pefile.PE(str(path)) as pe:
        if not hasattr(pe, "VS_FIXEDFILEINFO"):
            return None
        fixed = pe.VS_FIXEDFILEINFO[0]
        info = {
            "signature": fixed.Signature,
            "file": (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16,
                     fixed.FileVersionLS & 0xFFFF),
            "product": (fixed.ProductVersionMS >> 16, fixed.ProductVersionMS & 0xFFFF, fixed.ProductVersionLS >> 16,
                        fixed.ProductVersionLS & 0xFFFF),
            "flags": (fixed.FileFlagsMask, fixed.FileFlags), "os": fixed.FileOS, "type": fixed.FileType,
            "tables": {}, "translations": [],
        }
        for file_info in pe.FileInfo[0]:
            if file_info.Key == b"StringFileInfo":
                for table in file_info.StringTable:
                    info["tables"][table.LangID.decode()] = {k.decode(): v.decode() for k, v in table.entries.items()}
            elif file_info.Key == b"VarFileInfo":
                for var in file_info.Var:
                    value = var.entry.get(b"Translation")
                    if value:  # "0x0409 0x04b0": language, code page
                        words = [int(word, 16) for word in value.split()]
                        info["translations"] += list(zip(words[0::2], words[1::2]))
        return info


def align(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def changed_only_by_branding(input_path, output_path):
    """Problems found when the output differs from the input anywhere
    branding does not explain: header bytes beyond the fields it keeps in
    line, a section's bytes, a data directory, or a resource other than the
    icons and the version."""
    problems = []
    before, after = Path(input_path).read_bytes(), Path(output_path).read_bytes()
    with pefile.PE(data=before) as old, pefile.PE(data=after) as new:
        oh_old, oh_new = old.OPTIONAL_HEADER, new.OPTIONAL_HEADER
        rsrc_rva = oh_old.DATA_DIRECTORY[2].VirtualAddress
        index = next(i for i, s in enumerate(old.sections) if s.VirtualAddress == rsrc_rva)
        if [s.Name for s in old.sections] != [s.Name for s in new.sections]:
            problems.append("the sections differ in name or order")
            return problems
        rsrc = new.sections[index]
        if rsrc.VirtualAddress != rsrc_rva:
            problems.append("the resource section moved")
        if oh_new.DATA_DIRECTORY[2].Size != rsrc.Misc_VirtualSize:
            problems.append("the resource directory size is not the section's virtual size")
        if rsrc.SizeOfRawData != align(rsrc.Misc_VirtualSize, oh_new.FileAlignment):
            problems.append("the resource section's raw size is not its virtual size on FileAlignment")
        # Sections after the resources move together, their bytes unchanged.
        shift = new.sections[index + 1].VirtualAddress - old.sections[index + 1].VirtualAddress \
            if index + 1 < len(old.sections) else 0
        for number, (s_old, s_new) in enumerate(zip(old.sections, new.sections)):
            if number == index:
                continue
            if s_old.get_data() != s_new.get_data():
                problems.append(f"the bytes of section {s_old.Name!r} changed")
            moved = shift if number > index else 0
            if s_new.VirtualAddress != s_old.VirtualAddress + moved:
                problems.append(f"section {s_old.Name!r} is at {s_new.VirtualAddress:#x}, expected {s_old.VirtualAddress + moved:#x}")
            if (s_old.Misc_VirtualSize, s_old.Characteristics) != (s_new.Misc_VirtualSize, s_new.Characteristics):
                problems.append(f"section {s_old.Name!r} changed its size or characteristics")
        if index + 1 < len(new.sections):
            expected = align(rsrc.VirtualAddress + rsrc.Misc_VirtualSize, oh_new.SectionAlignment)
            if new.sections[index + 1].VirtualAddress != expected:
                problems.append("the section after the resources is not on the next SectionAlignment boundary")
        last = new.sections[-1]
        if oh_new.SizeOfImage != align(last.VirtualAddress + last.Misc_VirtualSize, oh_new.SectionAlignment):
            problems.append(f"SizeOfImage {oh_new.SizeOfImage:#x} does not end at the last section")
        if len(after) != last.PointerToRawData + last.SizeOfRawData:
            problems.append("the file does not end with the last section")
        if oh_new.CheckSum != new.generate_checksum():
            problems.append(f"checksum {oh_new.CheckSum:#x}, computed {new.generate_checksum():#x}")
        for number, (d_old, d_new) in enumerate(zip(oh_old.DATA_DIRECTORY, oh_new.DATA_DIRECTORY)):
            moved = shift if number == 5 and d_old.VirtualAddress >= rsrc_rva else 0
            if number != 2 and (d_old.VirtualAddress + moved, d_old.Size) != (d_new.VirtualAddress, d_new.Size):
                problems.append(f"data directory {number} changed")
        # Header bytes: only the fields above may differ.
        allowed = set()
        optional = new.OPTIONAL_HEADER.get_file_offset()
        for offset in (optional + 8, optional + 56, optional + 64):  # initialized data, image size, checksum
            allowed.update(range(offset, offset + 4))
        allowed.update(range(oh_new.DATA_DIRECTORY[2].get_file_offset() + 4, oh_new.DATA_DIRECTORY[2].get_file_offset() + 8))
        allowed.update(range(oh_new.DATA_DIRECTORY[5].get_file_offset(), oh_new.DATA_DIRECTORY[5].get_file_offset() + 4))
        for s in new.sections[index:]:
            allowed.update(range(s.get_file_offset() + 8, s.get_file_offset() + 24))
        headers = oh_old.SizeOfHeaders
        changed = [i for i in range(headers) if before[i] != after[i] and i not in allowed]
        if changed:
            problems.append(f"header bytes changed at {', '.join(hex(i) for i in changed[:8])}")
    kept_old = {k: v for k, v in resources(input_path).items() if k[0] not in (RT_ICON, RT_GROUP_ICON, RT_VERSION)}
    kept_new = {k: v for k, v in resources(output_path).items() if k[0] not in (RT_ICON, RT_GROUP_ICON, RT_VERSION)}
    if kept_old != kept_new:
        problems.append(f"other resources changed: {sorted(set(kept_old.items()) ^ set(kept_new.items()))[:3]}")
    return problems


def signed_copy(source, target):
    """The launcher with a certificate table (a WIN_CERTIFICATE after the last section)."""
    data = bytearray(Path(source).read_bytes())
    certificate = struct.pack("<IHH", 16, 0x0200, 0x0002) + b"\x30\x82\x00\x00"
    with pefile.PE(data=bytes(data)) as pe:
        entry = pe.OPTIONAL_HEADER.DATA_DIRECTORY[4].get_file_offset()
    struct.pack_into("<II", data, entry, len(data), len(certificate))
    Path(target).write_bytes(bytes(data) + certificate)


def with_section_characteristics(source, target, name, clear):
    """The launcher with bits cleared in one section's characteristics."""
    with pefile.PE(str(source)) as pe:
        for section in pe.sections:
            if section.Name.rstrip(b"\0") == name:
                section.Characteristics &= ~clear
        Path(target).write_bytes(pe.write())


def with_text_replaced(source, target, old, new):
    """The file with one UTF-16 text replaced by another of the same length."""
    data = Path(source).read_bytes()
    old_bytes, new_bytes = old.encode("utf-16-le"), new.encode("utf-16-le")
    assert len(old_bytes) == len(new_bytes) and data.count(old_bytes) == 1
    Path(target).write_bytes(data.replace(old_bytes, new_bytes))


def copy(source, target):
    shutil.copyfile(source, target)
    return Path(target)
