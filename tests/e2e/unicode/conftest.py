# Fixtures for the tests of folders and settings files in any script: the
# Windows x64 launcher under Wine with the stand-in jvm.dll (the helpers of
# tests/e2e/wine), pinned to the Western code page 1252, and the Linux
# launcher with a real JVM (those of tests/e2e/linux) under a UTF-8 and a
# single-byte locale.
import os
import shutil
import subprocess
import sys
from pathlib import Path
from types import SimpleNamespace

import pytest

E2E = Path(__file__).resolve().parents[1]
for helpers in (E2E / "wine", E2E / "linux"):
    if str(helpers) not in sys.path:
        sys.path.insert(0, str(helpers))

from linuxlaunch import JAVA_SOURCES, LAUNCHER, FindJdks  # noqa: E402
from winehelpers import ROOT, WINE64, App, Display, Wine  # noqa: E402

WIN64_BUILD = ROOT / "build" / "win64"

# Wine takes its ANSI code page from the Unix locale: an English one gives
# 1252 whether or not the machine has generated it, and the tests check that
# it did (the stand-in logs the code page).
WESTERN = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}


@pytest.fixture(scope="session")
def tools():
    found = SimpleNamespace(launcher=ROOT / "dist" / "windows-x64" / "launcher.exe",
                            robot=WIN64_BUILD / "tests" / "robot" / "robot.exe",
                            standin=WIN64_BUILD / "tests" / "standin")
    for path in (found.launcher, found.robot, found.standin / "jvm.dll"):
        if not path.exists():
            pytest.skip("%s is missing: build with scripts/build" % path)
    if not (Path(WINE64).exists() and shutil.which("Xvfb")):
        pytest.skip("Wine (wine64) and Xvfb are needed")
    return found


@pytest.fixture(scope="session")
def wine(tools, tmp_path_factory):
    display = Display()
    prefix = os.environ.get("WINEPREFIX") or str(tmp_path_factory.mktemp("wineprefix"))
    saved = {k: os.environ.get(k) for k in WESTERN}
    os.environ.update(WESTERN)
    try:
        session = Wine(prefix, display)
    finally:
        for key, value in saved.items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value
    yield session
    session.close()
    display.close()


@pytest.fixture
def drive_c(wine):
    """A fresh folder on the prefix's drive C:, where the folder browser
    finds folders reliably (it compares their time stamps, and nothing else
    writes there): (Linux path, Windows path)."""
    folder = wine.prefix / "drive_c" / ("launcher-unicode-%d" % os.getpid())
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    yield folder, "C:\\" + folder.name
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def wapp(wine, tools, tmp_path):
    """make(folder name) -> an App in tmp_path/<name>, no runtime registered."""
    wine.clear_java_registry(tmp_path)

    def make(name="app", exe="tool.exe"):
        return App(wine, tools, tmp_path / name, exe)
    return make


@pytest.fixture(scope="session")
def linux_launcher():
    if not LAUNCHER.is_file():
        pytest.skip(f"{LAUNCHER} is missing: build it with scripts/build linux")
    return LAUNCHER


@pytest.fixture(scope="session")
def jdk():
    jdks = FindJdks()
    if not jdks:
        pytest.skip("no runtime with a release file and lib/server/libjvm.so under /usr/lib/jvm")
    return jdks[0]


@pytest.fixture(scope="session")
def classes(tmp_path_factory):
    """The Java fixtures of tests/java, compiled for Java 8."""
    compilers = [j for j in FindJdks() if j.has_javac and j.major >= 9]
    if not compilers:
        pytest.skip("no JDK with a javac that knows --release")
    folder = tmp_path_factory.mktemp("classes")
    sources = sorted(str(p) for p in JAVA_SOURCES.rglob("*.java"))
    built = subprocess.run([str(compilers[0].home / "bin" / "javac"), "--release", "8", "-Xlint:-options", "-d",
                            str(folder), *sources], capture_output=True, text=True)
    assert built.returncode == 0, built.stdout + built.stderr
    return folder


@pytest.fixture(scope="session")
def latin1(tmp_path_factory):
    """The environment of a single-byte locale (ISO-8859-1), generated into a
    private folder so that the machine's own locales do not matter."""
    localedef = shutil.which("localedef")
    if not localedef:
        pytest.skip("localedef is not installed (package locales / libc-bin)")
    folder = tmp_path_factory.mktemp("locales")
    name = "en_US.ISO-8859-1"
    made = subprocess.run([localedef, "-i", "en_US", "-f", "ISO-8859-1", str(folder / name)],
                          capture_output=True, text=True)
    env = {"LOCPATH": str(folder), "LC_ALL": name}
    check = subprocess.run(["locale", "charmap"], env={**os.environ, **env}, capture_output=True, text=True)
    if check.stdout.strip() != "ISO-8859-1":
        pytest.skip(f"could not generate {name}: {made.stderr.strip() or check.stderr.strip()}")
    return env
