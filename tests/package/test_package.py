"""The release archive that scripts/package writes: its name from the file
VERSION, every entry in its place, the executables the ones the build made
and passing their PE checks; and, in a small copy of the tree, what the script
does when something is missing, the build fails or VERSION changed since."""

import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

import pefile
import pytest

ROOT = Path(__file__).resolve().parents[2]
PACKAGE = ROOT / "scripts" / "package"
sys.path.insert(0, str(ROOT / "tests" / "pe"))
import check_pe  # noqa: E402

# Entry below the archive's folder, the file of the build it must equal, and
# for a launcher its architecture and subsystem.
LAYOUT = [
    ("README.md", ROOT / "README.md", None),
    ("hello.ini", ROOT / "example" / "hello.ini", None),
    ("brand.exe", ROOT / "build" / "win64" / "tools" / "brand" / "brand.exe", None),
    ("windows-x64/launcher.exe", ROOT / "build" / "win64" / "launcher.exe", ("x64", "gui")),
    ("windows-x64/launcher-console.exe", ROOT / "build" / "win64" / "launcher-console.exe", ("x64", "console")),
    ("windows-x86/launcher.exe", ROOT / "build" / "win32" / "launcher.exe", ("x86", "gui")),
    ("windows-x86/launcher-console.exe", ROOT / "build" / "win32" / "launcher-console.exe", ("x86", "console")),
]
# Where the script takes each entry from.
SOURCES = {
    "README.md": "README.md",
    "hello.ini": "example/hello.ini",
    "brand.exe": "dist/windows-x64/brand.exe",
    "windows-x64/launcher.exe": "dist/windows-x64/launcher.exe",
    "windows-x64/launcher-console.exe": "dist/windows-x64/launcher-console.exe",
    "windows-x86/launcher.exe": "dist/windows-x86/launcher.exe",
    "windows-x86/launcher-console.exe": "dist/windows-x86/launcher-console.exe",
}


def version_text():
    return (ROOT / "VERSION").read_text().splitlines()[0].strip()


def version_numbers(text):
    numbers = [int(part) for part in text.split(".")]
    return tuple(numbers + [0] * (4 - len(numbers)))


@pytest.fixture(scope="module")
def built():
    missing = [str(source) for _, source, _ in LAYOUT if not source.is_file()]
    if missing:
        pytest.skip("not built (scripts/build): " + ", ".join(missing))


def test_the_release_archive_holds_the_built_programs(built, tmp_path):
    version = version_text()
    run = subprocess.run([str(PACKAGE)], cwd=ROOT, capture_output=True, text=True, timeout=1800)
    assert run.returncode == 0, run.stderr

    archive = ROOT / "dist" / f"java-launcher-{version}.zip"
    assert run.stdout.splitlines()[0] == str(archive.relative_to(ROOT))
    folder = f"java-launcher-{version}"
    with zipfile.ZipFile(archive) as zipped:
        assert zipped.testzip() is None
        assert zipped.namelist() == [f"{folder}/{entry}" for entry, _, _ in LAYOUT]
        zipped.extractall(tmp_path)
    for entry, source, launcher in LAYOUT:
        unpacked = tmp_path / folder / entry
        assert unpacked.read_bytes() == source.read_bytes(), f"{entry} is not {source.relative_to(ROOT)}"
        if launcher:
            arch, subsystem = launcher
            failed = {result.name: result.problems
                      for result in check_pe.run_checks(unpacked, arch, subsystem=subsystem,
                                                        version=version_numbers(version)) if not result.passed}
            assert failed == {}, entry
    with pefile.PE(str(tmp_path / folder / "brand.exe")) as pe:
        assert (pe.FILE_HEADER.Machine, pe.OPTIONAL_HEADER.Subsystem) == (0x8664, 3), "brand.exe: an x64 console tool"


# ---------------------------------------------------------------- a copy of the tree

FAKE_BUILD = """#!/bin/sh
# Records its arguments; {action}
echo "$*" >> "{calls}"
{command}
"""


def make_tree(root, version, missing, build):
    """scripts/package in a tree of its own: VERSION holding `version`, the
    README, the example settings and dist/ as the real build left them, but
    without the entries `missing`; scripts/build puts them back (build
    "restores") or fails (build "fails")."""
    (root / "scripts").mkdir(parents=True)
    shutil.copy(PACKAGE, root / "scripts" / "package")
    (root / "VERSION").write_text(version + "\n")
    stash = root / "stash"
    for entry, _, _ in LAYOUT:
        source, target = ROOT / SOURCES[entry], root / SOURCES[entry]
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(source, target)
        if entry in missing:
            (stash / SOURCES[entry]).parent.mkdir(parents=True, exist_ok=True)
            target.replace(stash / SOURCES[entry])
    command = {"restores": 'cp -r "%s/dist" "%s"' % (stash, root), "fails": "exit 3"}[build]
    script = root / "scripts" / "build"
    script.write_text(FAKE_BUILD.format(action=build, calls=root / "build-calls", command=command))
    script.chmod(0o755)
    return root


PACKAGING = [
    # name, VERSION, entries missing, what scripts/build does, exit code, archive name, text on standard error
    ("everything built: no build", "{version}", [], "fails", 0, "java-launcher-{version}.zip", ""),
    ("the same numbers spelt out in four parts", "{four}", [], "fails", 0, "java-launcher-{four}.zip", ""),
    ("a launcher missing: built first", "{version}", ["windows-x86/launcher-console.exe"], "restores", 0,
     "java-launcher-{version}.zip", ""),
    ("the build fails", "{version}", ["brand.exe"], "fails", 1, None,
     "package: scripts/build windows failed with exit code 3"),
    ("built before VERSION changed", "{next}", [], "fails", 1, None,
     "package: dist/windows-x64/launcher.exe carries {four}, but VERSION says {next}.0: run scripts/build"),
    ("VERSION holds no version", "1.2.0-beta", [], "fails", 1, None, "which is no version"),
    ("VERSION with a part too large", "1.70000", [], "fails", 1, None, "which is no version"),
]


@pytest.mark.parametrize("name,version,missing,build,code,archive,stderr", PACKAGING, ids=[c[0] for c in PACKAGING])
def test_packaging_in_a_copy_of_the_tree(built, tmp_path, name, version, missing, build, code, archive, stderr):
    numbers = version_numbers(version_text())
    spellings = {"version": version_text(), "four": ".".join(str(n) for n in numbers),
                 "next": "%d.%d.%d" % (numbers[0] + 1, numbers[1], numbers[2])}
    root = make_tree(tmp_path / "tree", version.format(**spellings), missing, build)

    run = subprocess.run([str(root / "scripts" / "package")], cwd=root, capture_output=True, text=True, timeout=300)

    assert run.returncode == code, run.stderr
    assert stderr.format(**spellings) in run.stderr
    calls = (root / "build-calls").read_text().splitlines() if (root / "build-calls").exists() else []
    assert calls == (["windows"] if missing else [])
    written = sorted(p.name for p in (root / "dist").glob("*.zip*"))
    assert written == ([archive.format(**spellings)] if archive else [])
    if archive:
        with zipfile.ZipFile(root / "dist" / archive.format(**spellings)) as zipped:
            folder = archive.format(**spellings)[:-len(".zip")]
            assert zipped.namelist() == [f"{folder}/{entry}" for entry, _, _ in LAYOUT]
