"""The Windows side of brand under Wine: brand.exe writes the same bytes as
the Linux brand and refuses the same bad inputs; Windows' own resource
functions (ResourceProbe) see the new icon and version texts; and a branded
launcher still launches an application with the stand-in jvm.dll."""

import json
import shutil
from pathlib import Path

import pytest

from e2e.harness import App, application_options, read_log, win_path

from .brandhelpers import (IMAGE_SCN_MEM_DISCARDABLE, LINUX_BRAND, RESOURCE_PROBE, WINDOWS_BRAND, copy, digest,
                           launcher_version, read_ico, run_brand, signed_copy, with_section_characteristics)

ARCHES = ["x64", "x86"]
SIZES = [16, 24, 32, 48, 64, 256]
TEXTS = ["--product-name", "Caf\u00e9 \u2615", "--company", "Example \u00c5B", "--description",
         "The application \U0001F600", "--copyright", "\u00a9 2024 Example"]


@pytest.fixture(scope="module")
def windows_brand():
    if not WINDOWS_BRAND.is_file():
        pytest.skip(f"{WINDOWS_BRAND} is missing: build with scripts/build")
    return WINDOWS_BRAND


@pytest.fixture(scope="module")
def probe():
    if not RESOURCE_PROBE.is_file():
        pytest.skip(f"{RESOURCE_PROBE} is missing: build with scripts/build")
    return RESOURCE_PROBE


def run_windows_brand(wine, brand, args):
    """brand.exe with file arguments as Windows paths (Path objects are files)."""
    return wine.run([brand] + [win_path(a) if isinstance(a, Path) else a for a in args])


def probe_file(wine, probe, path):
    result = wine.run([probe, win_path(path)])
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout.decode())


# ---------------------------------------------------------------- brand.exe

ARGUMENT_SETS = {
    "icon, version and texts": lambda icons: ["--icon", icons["many sizes"], "--version", "4.3.2.1"] + TEXTS,
    "one-size icon": lambda icons: ["--icon", icons["one size"], "--version", "1"],
    "texts only": lambda icons: TEXTS[:4],
    "nothing": lambda icons: [],
}


def test_windows_and_linux_brand_write_the_same_bytes(linux_brand, windows_brand, launchers, icons, wine, tmp_path):
    for arch in ARCHES:
        for name, make in ARGUMENT_SETS.items():
            args = make(icons)
            folder = tmp_path / arch / name.replace(" ", "-").replace(",", "")
            (folder / "linux").mkdir(parents=True)
            (folder / "windows").mkdir()
            linux = run_brand([launchers[arch], folder / "linux" / "Branded.exe"] + args)
            windows = run_windows_brand(wine, windows_brand, [launchers[arch], folder / "windows" / "Branded.exe"] + args)
            assert linux.returncode == 0, f"{arch}, {name}: {linux.stderr}"
            assert windows.returncode == 0, f"{arch}, {name}: {windows.stderr}"
            assert (folder / "windows" / "Branded.exe").read_bytes() == (folder / "linux" / "Branded.exe").read_bytes(), \
                f"{arch}, {name}"


def test_windows_brand_takes_file_names_beyond_ascii(linux_brand, windows_brand, launchers, icons, wine, tmp_path):
    folder = tmp_path / "\u00c4pp \u2615"
    folder.mkdir()
    launcher = copy(launchers["x64"], folder / "l\u00e4uncher.exe")
    icon = copy(icons["one size"], folder / "\u56fe\u6807.ico")
    name = "Caf\u00e9 \U0001F600.exe"
    (tmp_path / "linux").mkdir()
    linux = run_brand([launcher, tmp_path / "linux" / name, "--icon", icon])
    windows = run_windows_brand(wine, windows_brand, [launcher, folder / name, "--icon", icon])
    assert linux.returncode == 0, linux.stderr
    assert windows.returncode == 0, windows.stderr
    assert (folder / name).read_bytes() == (tmp_path / "linux" / name).read_bytes()
    assert "OriginalFilename\0Caf\u00e9 \U0001F600.exe\0".encode("utf-16-le") in (folder / name).read_bytes()


def test_windows_brand_refuses_bad_inputs_like_the_linux_one(linux_brand, windows_brand, launchers, wine, tmp_path):
    folder = tmp_path / "in"
    folder.mkdir()
    launcher = copy(launchers["x64"], folder / "launcher.exe")
    signed_copy(launcher, folder / "signed.exe")
    with_section_characteristics(launcher, folder / "fixed-reloc.exe", b".reloc", IMAGE_SCN_MEM_DISCARDABLE)
    (folder / "bad.ico").write_bytes(b"\0\0\2\0\1\0")
    cases = [
        # name, arguments, exit code, message
        ("signed", [folder / "signed.exe", "{out}"], 1, "signing comes after branding"),
        ("relocations cannot move", [folder / "fixed-reloc.exe", "{out}"], 1, "cannot be moved: it is not discardable"),
        ("cursor as icon", [launcher, "{out}", "--icon", folder / "bad.ico"], 1, "a cursor file, not an icon file"),
        ("not a version", [launcher, "{out}", "--version", "one"], 2, '"one" is not a version'),
        ("not a launcher", [RESOURCE_PROBE, "{out}"], 1,
         "not a build of the Java application launcher"),
        ("output is the input", [launcher, launcher], 2, "is INPUT itself"),
        ("missing input", [folder / "none.exe", "{out}"], 1, "cannot open it"),
    ]
    before = digest(launcher)
    for name, args, code, message in cases:
        for side in ("linux", "windows"):
            out = tmp_path / side / name.replace(" ", "-")
            out.mkdir(parents=True)
            filled = [out / "App.exe" if a == "{out}" else a for a in args]
            result = run_brand(filled) if side == "linux" else run_windows_brand(wine, windows_brand, filled)
            stderr = result.stderr.decode(errors="replace")
            assert result.returncode == code, f"{side}, {name}: {result.returncode} {stderr}"
            assert message in stderr, f"{side}, {name}: {stderr}"
            assert list(out.iterdir()) == [], f"{side}, {name}: left {list(out.iterdir())}"
    assert digest(launcher) == before


def test_brand_exe_needs_only_windows_dlls(windows_brand):
    import check_pe
    import pefile
    with pefile.PE(str(windows_brand)) as pe:
        result = check_pe.check_imports(pe, "x64")
        assert pe.FILE_HEADER.Machine == 0x8664
        assert pe.OPTIONAL_HEADER.Subsystem == 3, "a console program"
    assert result.passed, result.problems


# ---------------------------------------------------------------- what Windows reads

def expected_picks(images):
    """For each probed size, the image Windows picks: the smallest one at
    least that large, else the largest (for icons of one colour depth)."""
    picks = {}
    widths = [width for width, _, _, _ in images]
    for size in SIZES:
        larger = [w for w in widths if w >= size]
        chosen = min(larger) if larger else max(widths)
        picks[str(size)] = {"id": widths.index(chosen) + 1, "image": {"width": chosen, "height": chosen}}
    return picks


@pytest.mark.parametrize("kind", ["many sizes", "one size"])
@pytest.mark.parametrize("arch", ARCHES)
def test_windows_reads_the_new_icon_and_version(linux_brand, launchers, icons, wine, probe, tmp_path, arch, kind):
    before = probe_file(wine, probe, launchers[arch])
    # The probe sees the launcher's own icon and version before branding.
    assert (before["images"], before["version"]["strings"]["ProductName"]) == (3, "Java application launcher")
    assert before["version"]["file"] == list(launcher_version())

    output = tmp_path / "Branded App.exe"
    result = run_brand([launchers[arch], output, "--icon", icons[kind], "--version", "12.0.3"] + TEXTS)
    assert result.returncode == 0, result.stderr
    seen = probe_file(wine, probe, output)

    images = read_ico(icons[kind])
    assert seen["iconCount"] == 1
    assert seen["group"] == "#1"
    assert seen["images"] == len(images)
    if kind == "many sizes":
        # Only 32-bit images compete with each other; the 4- and 8-bit ones are
        # picked where no 32-bit one is as large.
        assert {size: seen["picks"][str(size)]["image"]["width"] for size in (32, 48, 64, 256)} == \
            {32: 32, 48: 48, 64: 64, 256: 256}
        assert seen["picks"]["256"]["id"] == len(images), "the PNG image"
    else:
        assert seen["picks"] == expected_picks(images)
    assert seen["loaded"] == {str(size): {"width": size, "height": size} for size in SIZES}
    assert seen["loadIcon"] == {"width": 32, "height": 32}
    assert seen["extracted"] == {"large": {"width": 32, "height": 32}, "small": {"width": 16, "height": 16}}
    assert seen["version"] == {
        "signature": 0xFEEF04BD, "file": [12, 0, 3, 0], "product": [12, 0, 3, 0], "fileType": 1,
        "translations": [[1033, 1200]], "table": "040904b0",
        "strings": {"CompanyName": "Example \u00c5B", "FileDescription": "The application \U0001F600",
                    "FileVersion": "12.0.3.0", "LegalCopyright": "\u00a9 2024 Example",
                    "OriginalFilename": "Branded App.exe", "ProductName": "Caf\u00e9 \u2615",
                    "ProductVersion": "12.0.3.0"},
    }


# ---------------------------------------------------------------- launching

@pytest.mark.parametrize("arch", ARCHES)
def test_branded_launcher_still_launches(linux_brand, launchers, icons, request, tmp_path, arch):
    wine = request.getfixturevalue("wine" if arch == "x64" else "wine32")
    app = App(wine, tmp_path / "app", name="MyApp.exe")
    result = run_brand([launchers[arch], app.exe, "--icon", icons["many sizes"], "--version", "2.0"] + TEXTS)
    assert result.returncode == 0, result.stderr
    home = app.home("jre")
    app.write_settings({"Java Runtime Environment": {"Main Class": "com.example.App", "JRE Path": win_path(home)},
                        "Class Path": {"Class Path": "app.jar"}})

    outcome = app.start('one "two words"', timeout=60)

    assert outcome.boxes == [], outcome.describe()
    assert outcome.code == 0, outcome.describe()
    creations = [e for e in read_log(app.log) if e["event"] == "create_java_vm"]
    assert [application_options(c["options"]) for c in creations] == [["-Djava.class.path=app.jar",
                                                                        "-Dsun.java.command=com.example.App one two words"]]
    mains = [e for e in read_log(app.log) if e["event"] == "main"]
    assert [[a["text"] for a in m["args"]] for m in mains] == [["one", "two words"]]
