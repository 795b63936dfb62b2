"""Where the programs under test and the test programs are.

The launchers are taken from dist/, as scripts/build leaves them for a user;
the test programs (robot, stand-in jvm.dll, tools) from the build tree of
their architecture. Variables select other builds:

    LAUNCHER_UNDER_TEST    the Linux launcher (scripts/sanitize: the sanitizer build)
    LAUNCHER_WIN64_BUILD   a Windows x64 build tree: its launcher.exe, launcher-console.exe and
                           test programs
    LAUNCHER_WIN32_BUILD   the same for Windows x86 (i686)
"""

import os
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
JAVA_SOURCES = ROOT / "tests" / "java"
LINUX_LAUNCHER = Path(os.environ.get("LAUNCHER_UNDER_TEST") or ROOT / "dist" / "linux-x64" / "launcher")
PROFILE_DUMP = ROOT / "build" / "linux" / "tests" / "tools" / "profile_dump"

# The two Windows architectures: build tree, the variable that moves it, and
# the dist folder.
_WINDOWS = {
    "x64": ("win64", "LAUNCHER_WIN64_BUILD", "windows-x64"),
    "x86": ("win32", "LAUNCHER_WIN32_BUILD", "windows-x86"),
}
ARCHITECTURES = tuple(_WINDOWS)


class Programs:
    """The Windows launcher of one architecture and the test programs built
    with it."""

    def __init__(self, arch):
        if arch not in _WINDOWS:
            raise ValueError("unknown architecture %r (x64 or x86)" % arch)
        folder, variable, dist = _WINDOWS[arch]
        self.arch = arch
        moved = os.environ.get(variable)
        self.build = Path(moved or ROOT / "build" / folder)
        self.launcher = self.build / "launcher.exe" if moved else ROOT / "dist" / dist / "launcher.exe"
        # The console build of the same launcher.
        self.console_launcher = (self.build if moved else ROOT / "dist" / dist) / "launcher-console.exe"
        self.robot = self.build / "tests" / "robot" / "robot.exe"
        # jvm.dll, jvm_noinit.dll and standinrt.dll (tests/standin/README.md)
        self.standin = self.build / "tests" / "standin"
        self.badinput = self.build / "tests" / "badinput_tools" / "badinput.exe"
        self.profile_probe = self.build / "tests" / "tools" / "ProfileProbe.exe"
        # A runtime's java.exe that makes an AOT cache from a job file
        # (tests/cache_tools/FakeJava.cpp).
        self.fake_java = self.build / "tests" / "cache_tools" / "java.exe"

    def missing(self, *extra):
        """Those of the launcher, the robot, the stand-in and `extra` that are not built."""
        wanted = [self.launcher, self.robot, self.standin / "jvm.dll", self.standin / "standinrt.dll"] + list(extra)
        return [str(p) for p in wanted if not Path(p).is_file()]
