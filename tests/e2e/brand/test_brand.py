"""brand on Linux against both Windows builds of the launcher: the branded
copy carries the icon and version information asked for, passes the
launcher's own PE checks and differs from its input nowhere else; bad
inputs end with a message, a non-zero exit code and no output file."""

import os
import struct

import check_pe
import pefile
import pytest

from .brandhelpers import (RT_ICON, RT_GROUP_ICON, RT_VERSION, IMAGE_SCN_MEM_DISCARDABLE, changed_only_by_branding, copy, digest,
                          icon_group, launcher_version, read_ico, resources, run_brand, signed_copy, version_info,
                          with_section_characteristics, with_text_replaced, png_image, ico_file, dib_image)

ARCHES = ["x64", "x86"]
US_ENGLISH = 1033
TEXTS = {
    "--product-name": ("ProductName", "Caf\u00e9 Sur \u2615"),
    "--company": ("CompanyName", "Example Software \u00c5B"),
    "--description": ("FileDescription", "The application \u263a with \"quotes\" and \\ back"),
    "--copyright": ("LegalCopyright", "\u00a9 2024 Example"),
}


def text_args(texts=TEXTS):
    args = []
    for option, (_, value) in texts.items():
        args += [option, value]
    return args


def expected_version(numbers, strings):
    return {
        "signature": 0xFEEF04BD, "file": numbers, "product": numbers, "flags": (0x3F, 0), "os": 0x40004, "type": 1,
        "tables": {"040904B0": strings}, "translations": [(0x0409, 1200)],
    }


def launcher_strings(name="launcher.exe"):
    text = ".".join(str(n) for n in launcher_version())
    return {"FileDescription": "Java application launcher", "FileVersion": text, "OriginalFilename": name,
            "ProductName": "Java application launcher", "ProductVersion": text}


def brand_ok(args, cwd=None):
    result = run_brand(args, cwd=cwd)
    assert result.returncode == 0, result.stderr.decode(errors="replace")
    return result


# ---------------------------------------------------------------- the launcher's own version

@pytest.mark.parametrize("arch", ARCHES)
def test_launcher_carries_its_own_version(launchers, arch):
    assert version_info(launchers[arch]) == expected_version(launcher_version(), launcher_strings())


@pytest.mark.parametrize("arch", ARCHES)
def test_console_build_carries_its_own_version_under_its_own_name(console_launchers, arch):
    assert version_info(console_launchers[arch]) == \
        expected_version(launcher_version(), launcher_strings("launcher-console.exe"))


# ---------------------------------------------------------------- branded copies

@pytest.mark.parametrize("kind", ["one size", "many sizes", "imagemagick"])
@pytest.mark.parametrize("arch", ARCHES)
def test_branded_copy_has_the_icon_and_version_and_nothing_else_changed(linux_brand, launchers, icons, tmp_path, arch,
                                                                        kind):
    if kind not in icons:
        pytest.skip("ImageMagick is not installed")
    launcher = launchers[arch]
    before = digest(launcher)
    output = tmp_path / "MyApp.exe"

    brand_ok([launcher, output, "--icon", icons[kind], "--version", "2.5.1.9"] + text_args())

    assert digest(launcher) == before, "INPUT changed"
    assert os.listdir(tmp_path) == ["MyApp.exe"], "a temporary file was left"
    # The launcher's own checks; its icon sizes only where the new icon has them.
    results = {result.name: result for result in check_pe.run_checks(output, arch)}
    images = read_ico(icons[kind])
    for name, result in results.items():
        if name == "icon" and not {16, 32, 48} <= {width for width, _, _, _ in images}:
            assert not result.passed
            continue
        assert result.passed, f"{name}: {result.problems}"

    group_id, entries = icon_group(output)
    assert group_id == 1
    found = resources(output)
    assert [(width or 256, height or 256, planes, bits, size) for width, height, _, _, planes, bits, size, _ in entries] == \
        [(width, height, 1, bits, len(data)) for width, height, bits, data in images]
    assert [colours for _, _, colours, _, _, bits, _, _ in entries] == [(1 << bits) % 256 if bits < 8 else 0
                                                                       for _, _, bits, _ in images]
    assert [found[(RT_ICON, image_id, US_ENGLISH)] for *_, image_id in entries] == [data for *_, data in images]
    assert sorted(name for kind_, name, _ in found if kind_ == RT_ICON) == list(range(1, len(images) + 1)), \
        "the launcher's own icon images must be gone"
    assert [key for key in found if key[0] == RT_GROUP_ICON] == [(RT_GROUP_ICON, 1, US_ENGLISH)]

    strings = {key: value for key, value in TEXTS.values()}
    strings.update(FileVersion="2.5.1.9", ProductVersion="2.5.1.9", OriginalFilename="MyApp.exe")
    assert version_info(output) == expected_version((2, 5, 1, 9), strings)
    assert changed_only_by_branding(launcher, output) == []


@pytest.mark.parametrize("given, numbers", [
    ("7", (7, 0, 0, 0)),
    ("1.2", (1, 2, 0, 0)),
    ("1.2.3", (1, 2, 3, 0)),
    ("65535.0.65535.1", (65535, 0, 65535, 1)),
    ("007.010", (7, 10, 0, 0)),
    ("0", (0, 0, 0, 0)),
])
def test_version_numbers_fill_missing_parts_with_zero(linux_brand, launchers, tmp_path, given, numbers):
    output = tmp_path / "Tool.exe"
    brand_ok([launchers["x64"], output, "--version", given])
    text = ".".join(str(n) for n in numbers)
    strings = launcher_strings("Tool.exe")
    strings.update(FileVersion=text, ProductVersion=text)
    assert version_info(output) == expected_version(numbers, strings)


@pytest.mark.parametrize("options, changed", [
    ([], {}),
    (["--company", "ACME"], {"CompanyName": "ACME"}),
    (["--description", "Mine", "--product-name", "My Product"], {"FileDescription": "Mine", "ProductName": "My Product"}),
    (["--copyright=(c) me", "--product-name="], {"LegalCopyright": "(c) me", "ProductName": ""}),
], ids=["nothing", "company", "description and product", "copyright and empty product"])
def test_without_version_the_launcher_numbers_stay(linux_brand, launchers, tmp_path, options, changed):
    for arch in ARCHES:
        output = tmp_path / f"App-{arch}.exe"
        brand_ok([launchers[arch], output] + options)
        strings = launcher_strings(output.name)
        strings.update(changed)
        assert version_info(output) == expected_version(launcher_version(), strings), arch
        # No --icon: the launcher's icon stays.
        assert icon_group(output) == icon_group(launchers[arch]), arch
        assert changed_only_by_branding(launchers[arch], output) == [], arch


def test_a_branded_copy_can_be_branded_again(linux_brand, launchers, icons, tmp_path):
    first, second = tmp_path / "First.exe", tmp_path / "Second.exe"
    brand_ok([launchers["x64"], first, "--icon", icons["many sizes"], "--version", "3.1", "--company", "ACME"])
    brand_ok([first, second, "--icon", icons["one size"], "--description", "Again"])

    _, entries = icon_group(second)
    assert [(width, bits) for width, _, _, _, _, bits, _, _ in entries] == [(32, 32)]
    assert sorted(name for kind, name, _ in resources(second) if kind == RT_ICON) == [1]
    strings = launcher_strings("Second.exe")
    strings.update(FileVersion="3.1.0.0", ProductVersion="3.1.0.0", CompanyName="ACME", FileDescription="Again")
    assert version_info(second) == expected_version((3, 1, 0, 0), strings)
    assert changed_only_by_branding(first, second) == []
    assert check_pe.run_checks(second, "x64")[4].passed  # the string table


def test_a_console_subsystem_build_is_branded_the_same_way(linux_brand, launchers, icons, tmp_path):
    for arch in ARCHES:
        console = tmp_path / f"console-{arch}.exe"
        with pefile.PE(str(launchers[arch])) as pe:
            pe.OPTIONAL_HEADER.Subsystem = 3
            pe.OPTIONAL_HEADER.CheckSum = pe.generate_checksum()
            console.write_bytes(pe.write())
        output = tmp_path / f"Tool-{arch}.exe"
        brand_ok([console, output, "--icon", icons["many sizes"], "--version", "5"])
        with pefile.PE(str(output)) as pe:
            assert pe.OPTIONAL_HEADER.Subsystem == 3, arch
        assert version_info(output)["file"] == (5, 0, 0, 0), arch
        assert len(icon_group(output)[1]) == len(read_ico(icons["many sizes"])), arch
        assert changed_only_by_branding(console, output) == [], arch


@pytest.mark.parametrize("arch", ARCHES)
def test_the_console_build_is_branded_as_the_gui_one_is(linux_brand, console_launchers, icons, tmp_path, arch):
    console = console_launchers[arch]
    output = tmp_path / "mytool.exe"

    brand_ok([console, output, "--icon", icons["many sizes"], "--version", "2.5.1.9"] + text_args())

    # All of the console build's own checks hold for the copy.
    failed = {result.name: result.problems
              for result in check_pe.run_checks(output, arch, subsystem="console") if not result.passed}
    assert failed == {}
    strings = {key: value for key, value in TEXTS.values()}
    strings.update(FileVersion="2.5.1.9", ProductVersion="2.5.1.9", OriginalFilename="mytool.exe")
    assert version_info(output) == expected_version((2, 5, 1, 9), strings)
    assert len(icon_group(output)[1]) == len(read_ico(icons["many sizes"]))
    assert changed_only_by_branding(console, output) == []


def test_texts_beyond_the_basic_plane_are_stored_as_surrogate_pairs(linux_brand, launchers, tmp_path):
    # pefile reads such texts back unit by unit, so the bytes are compared here.
    output = tmp_path / "Emoji.exe"
    brand_ok([launchers["x64"], output, "--description", "\U0001F600 smile"])
    (data,) = [data for (kind, _, _), data in resources(output).items() if kind == RT_VERSION]
    assert "FileDescription\0\0\U0001F600 smile\0".encode("utf-16-le") in data


def test_same_arguments_give_the_same_bytes(linux_brand, launchers, icons, tmp_path):
    outputs = []
    for folder in ("a", "b"):
        (tmp_path / folder).mkdir()
        outputs.append(tmp_path / folder / "Same.exe")
        brand_ok([launchers["x86"], outputs[-1], "--icon", icons["many sizes"], "--version", "1.2"] + text_args())
    assert outputs[0].read_bytes() == outputs[1].read_bytes()


def test_output_replaces_an_existing_file_and_takes_the_input_permissions(linux_brand, launchers, tmp_path):
    launcher = copy(launchers["x64"], tmp_path / "launcher.exe")
    launcher.chmod(0o751)
    output = tmp_path / "Existing.exe"
    output.write_bytes(b"old")
    brand_ok([launcher, output, "--version", "1"])
    assert version_info(output)["file"] == (1, 0, 0, 0)
    assert sorted(os.listdir(tmp_path)) == ["Existing.exe", "launcher.exe"]
    assert output.stat().st_mode & 0o777 == 0o751


# ---------------------------------------------------------------- bad inputs

def bad_icons(folder):
    """{name: path} of icon files brand must refuse."""
    good = ico_file([(16, 16, 32, dib_image(16)), (256, 256, 32, png_image(256))])
    png_at = 6 + 32 + len(dib_image(16))
    damaged = bytearray(good)
    damaged[png_at + 40] ^= 0xFF  # inside the IDAT chunk of the PNG image
    files = {
        "text": b"not an icon\n",
        "png": png_image(32),
        "truncated": good[:-100],
        "cursor": good[:2] + struct.pack("<H", 2) + good[4:],
        "damaged": bytes(damaged),
        "too large": ico_file([(0, 0, 32, png_image(300))]),
        "empty": b"",
    }
    paths = {}
    for name, data in files.items():
        paths[name] = folder / f"{name.replace(' ', '-')}.ico"
        paths[name].write_bytes(data)
    return paths


BAD_CASES = [
    # name, arguments ({input}, {output}, {folder} and bad icons' names filled in), exit code, message
    ("icon not an icon", ["{input}", "{output}", "--icon", "{icon:text}"], 1, "not an icon file (no ICONDIR header)"),
    ("icon is a PNG file", ["{input}", "{output}", "--icon", "{icon:png}"], 1, "not an icon file"),
    ("icon truncated", ["{input}", "{output}", "--icon", "{icon:truncated}"], 1, "run past the end of the file"),
    ("icon is a cursor", ["{input}", "{output}", "--icon", "{icon:cursor}"], 1, "a cursor file, not an icon file"),
    ("icon image damaged", ["{input}", "{output}", "--icon", "{icon:damaged}"], 1,
     "image 2: PNG chunk has a wrong checksum"),
    ("icon image too large", ["{input}", "{output}", "--icon", "{icon:too large}"], 1, "PNG image is 300x300 pixels"),
    ("icon empty", ["{input}", "{output}", "--icon", "{icon:empty}"], 1, "too short for an icon file (0 bytes)"),
    ("icon missing", ["{input}", "{output}", "--icon", "{folder}/none.ico"], 1, "none.ico: cannot open it"),
    ("version with letters", ["{input}", "{output}", "--version", "1.x"], 2, '"1.x" is not a version'),
    ("version of five parts", ["{input}", "{output}", "--version", "1.2.3.4.5"], 2, '"1.2.3.4.5" is not a version'),
    ("version part too large", ["{input}", "{output}", "--version", "1.65536"], 2, '"1.65536" is not a version'),
    ("version empty", ["{input}", "{output}", "--version", ""], 2, '"" is not a version'),
    ("version negative", ["{input}", "{output}", "--version=-1"], 2, '"-1" is not a version'),
    ("input is another program", ["{folder}/other.exe", "{output}"], 1,
     "not a build of the Java application launcher"),
    ("input lacks string 202", ["{folder}/no202.exe", "{output}"], 1, "not a build of the Java application launcher"),
    ("input is signed", ["{folder}/signed.exe", "{output}"], 1, "signing comes after branding"),
    ("relocations cannot move", ["{folder}/fixed-reloc.exe", "{output}"], 1,
     'section ".reloc" follows the resource section and cannot be moved'),
    ("input is text", ["{folder}/text.exe", "{output}"], 1, "not a Windows executable (no MZ header)"),
    ("input missing", ["{folder}/none.exe", "{output}"], 1, "none.exe: cannot open it"),
    ("input is a folder", ["{folder}", "{output}"], 1, "cannot read it"),
    ("output is the input", ["{input}", "{input}"], 2, "is INPUT itself"),
    ("output is the input by another name", ["{input}", "{folder}/./launcher.exe"], 2, "is INPUT itself"),
    ("output folder missing", ["{input}", "{folder}/none/App.exe"], 1, "cannot create a file beside it"),
    ("output names a folder", ["{input}", "{folder}/"], 2, "names a folder"),
    ("unknown option", ["{input}", "{output}", "--colour", "red"], 2, "unknown option --colour"),
    ("option twice", ["{input}", "{output}", "--company", "a", "--company", "b"], 2, "--company is given twice"),
    ("option without value", ["{input}", "{output}", "--description"], 2, "--description needs a value"),
    ("no output", ["{input}"], 2, "INPUT and OUTPUT are needed"),
    ("three files", ["{input}", "{output}", "more.exe"], 2, "more than INPUT and OUTPUT given: more.exe"),
    ("text not UTF-8", ["{input}", "{output}", "--product-name", b"caf\xe9"], 2, "--product-name is not valid Unicode"),
    ("text too long", ["{input}", "{output}", "--copyright", "x" * 4097], 2, "--copyright is longer than 4096"),
]


@pytest.fixture
def bad_inputs(launchers, tmp_path):
    folder = tmp_path / "in"
    folder.mkdir()
    launcher = copy(launchers["x64"], folder / "launcher.exe")
    (folder / "text.exe").write_text("not a program\n")
    robot = launchers["x64"].parent / "tests" / "robot" / "robot.exe"
    copy(robot if robot.exists() else launchers["x64"].parent / "tests" / "brand" / "ResourceProbe.exe", folder / "other.exe")
    with_text_replaced(launcher, folder / "no202.exe", "Windows exception: %s", "Windows exceptioN: %s")
    signed_copy(launcher, folder / "signed.exe")
    with_section_characteristics(launcher, folder / "fixed-reloc.exe", b".reloc", IMAGE_SCN_MEM_DISCARDABLE)
    return folder, bad_icons(folder)


def test_bad_inputs_end_with_a_message_and_no_output(linux_brand, bad_inputs, tmp_path):
    folder, icons_ = bad_inputs
    out = tmp_path / "out"
    out.mkdir()
    (out / "Kept.exe").write_bytes(b"an earlier build")
    before = {path.name: digest(path) for path in folder.iterdir() if path.is_file()}
    failures = []
    for name, args, code, message in BAD_CASES:
        for output in ("App.exe", "Kept.exe"):
            filled = []
            for arg in args:
                if isinstance(arg, str):
                    if arg.startswith("{icon:"):
                        arg = str(icons_[arg[6:-1]])
                    arg = arg.format(input=folder / "launcher.exe", output=out / output, folder=folder)
                filled.append(arg)
            result = run_brand(filled)
            stderr = result.stderr.decode(errors="replace")
            if result.returncode != code or message not in stderr or not stderr.startswith("brand: "):
                failures.append(f"{name}: exit {result.returncode}, expected {code}; stderr {stderr!r}")
            if sorted(p.name for p in out.iterdir()) != ["Kept.exe"] or (out / "Kept.exe").read_bytes() != b"an earlier build":
                failures.append(f"{name}: the output folder holds {sorted(p.name for p in out.iterdir())}")
                for path in out.iterdir():
                    if path.name != "Kept.exe":
                        path.unlink()
    after = {path.name: digest(path) for path in folder.iterdir() if path.is_file()}
    assert failures == []
    assert after == before, "an input changed"
