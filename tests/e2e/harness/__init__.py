"""The end-to-end harness: one way of running the launcher on every host.

    paths        where the launchers under test and the test programs are
    environment  the one rule for the environment a launcher under test gets
    files        win_path, settings files, fake Java homes, the stand-in's log,
                 pictures, garbage
    display      a private Xvfb screen, screenshots, the mouse cursor
    wine         one Wine driver for x64 and for the emulated x86 Wine
    robot        what the robot reports of a start, exit-code constants
    app          a Windows application folder with the launcher and its settings
    linux        the Linux launcher with the runtimes under /usr/lib/jvm
    wait         waiting for what a program does, without a fixed sleep

Everything is importable from the package itself (from e2e.harness import
App, Wine, ...). It uses nothing of pytest, so that scripts/bench can use it
too; the fixtures are in the conftest.py files. tests/e2e/README.md tells
more."""

from .app import MAIN_CLASS, App, java_settings
from .display import SCREEN, Display, display_unavailable, fill_root, x_cursor
from .environment import HOST_PREFIXES, HOST_VARIABLES, is_host_only, launcher_environment
from .files import (bitmap_bytes, convert_picture, garbage, make_java_home, png_bytes, read_area, read_log, reg_string,
                    screen_pixel, settings_bytes, settings_text, win_path, write_ini)
from .linux import (Jdk, Run, Started, compile_java, download_address, find_jdks, install, linux_environment,
                    profile_text, read_report, release_version, run_launcher, socket_path, version_key)
from .paths import ARCHITECTURES, JAVA_SOURCES, LINUX_LAUNCHER, PROFILE_DUMP, ROOT, Programs
from .robot import (CS_DBLCLKS, CS_DROPSHADOW, CS_SAVEBITS, MINUS_ONE, MINUS_ONE_UNIX, WS_BORDER, WS_CAPTION,
                    WS_CHILD, WS_DISABLED, WS_EX_CLIENTEDGE, WS_EX_TOOLWINDOW, WS_POPUP, WS_THICKFRAME, WS_VISIBLE,
                    Launch, application_options, robot_events)
from .wait import wait_for
from .wine import JAVA_KEYS, Background, Wine, wine_unavailable
