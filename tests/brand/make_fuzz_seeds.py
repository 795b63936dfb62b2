#!/usr/bin/python3
"""Writes the seed corpora of the fuzz_brand_* targets (fuzz/corpus/brand_ico,
brand_pe, brand_version): small icons made here, and two tiny programs built
with mingw-w64 that carry the launcher's marks (string 202 and dialog 201),
an icon and a version resource, one for x86 and one for x64 with a .reloc
section after the resources.
    /usr/bin/python3 tests/brand/make_fuzz_seeds.py"""

import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from brandhelpers import ROOT, RT_VERSION, dib_image, ico_file, png_image, resources  # noqa: E402

CORPUS = ROOT / "fuzz" / "corpus"

RC = r"""
#include <winresrc.h>
LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
1 ICON "seed.ico"
STRINGTABLE
BEGIN
    202 "Windows exception: %s (errno = %d).\n"
END
201 DIALOGEX 0, 0, 40, 20
CAPTION "x"
BEGIN
END
1 VERSIONINFO
FILEVERSION 1, 0, 0, 0
PRODUCTVERSION 1, 0, 0, 0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904B0"
        BEGIN
            VALUE "ProductName", "seed"
            VALUE "OriginalFilename", "seed.exe"
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x0409, 1200
    END
END
"""


def tiny_program(folder, prefix):
    (folder / "seed.rc").write_text(RC)
    # The pointer gives the image a base relocation, so that .reloc follows the resources.
    (folder / "seed.c").write_text("void *anchor = &anchor;\nvoid start(void) {}\n")
    subprocess.run([f"{prefix}-windres", str(folder / "seed.rc"), "-O", "coff", "-o", str(folder / "seed.o")],
                   check=True, cwd=folder)
    exe = folder / f"{prefix}.exe"
    entry = "_start" if prefix.startswith("i686") else "start"
    subprocess.run([f"{prefix}-gcc", "-nostdlib", "-s", f"-Wl,-e,{entry}", "-Wl,--dynamicbase", str(folder / "seed.c"),
                    str(folder / "seed.o"), "-o", str(exe)], check=True, cwd=folder)
    return exe


def write(name, files):
    folder = CORPUS / name
    folder.mkdir(parents=True, exist_ok=True)
    for file_name, data in files.items():
        (folder / file_name).write_bytes(data)


def main():
    write("brand_ico", {
        "bitmap-32bit.ico": ico_file([(16, 16, 32, dib_image(16, 32))]),
        "bitmap-4bit.ico": ico_file([(16, 16, 4, dib_image(16, 4))]),
        "png.ico": ico_file([(16, 16, 32, png_image(16))]),
        "bitmaps-and-png.ico": ico_file([(8, 8, 1, dib_image(8, 1)), (16, 16, 8, dib_image(16, 8)),
                                         (24, 24, 32, png_image(24))]),
    })
    with tempfile.TemporaryDirectory() as temporary:
        folder = Path(temporary)
        (folder / "seed.ico").write_bytes(ico_file([(16, 16, 4, dib_image(16, 4))]))
        programs = {f"{arch}.exe": tiny_program(folder, prefix).read_bytes()
                    for arch, prefix in (("x86", "i686-w64-mingw32"), ("x64", "x86_64-w64-mingw32"))}
        write("brand_pe", programs)
        (folder / "x64.exe").write_bytes(programs["x64.exe"])
        version = [data for (kind, _, _), data in resources(folder / "x64.exe").items() if kind == RT_VERSION]
        write("brand_version", {"windres.bin": version[0]})


if __name__ == "__main__":
    main()
