# Fixtures for the Windows x64 launcher under Wine (the session's `wine` and
# `display` come from tests/e2e/conftest.py): the launcher and test programs,
# a fresh application folder per test with no runtime registered (in a folder
# of the test's naming, too, and with the console build), the robot, a fresh
# folder on drive C: for the folder browser, and the prefix settings the
# dialog and link tests need, each put back when they end.
import os
import shutil

import pytest

from e2e.harness import App, Programs, make_java_home, win_path

HTTPS_COMMAND = r"HKCR\https\shell\open\command"
BROWSER_SETTINGS = r"HKCU\Software\Microsoft\Internet Explorer\Settings"


@pytest.fixture(scope="session")
def programs():
    """The x64 launcher and test programs."""
    found = Programs("x64")
    missing = found.missing(found.badinput)
    if missing:
        pytest.skip("not built (scripts/build): " + ", ".join(missing))
    return found


@pytest.fixture(scope="session")
def programs32():
    """The x86 build's programs, for runtimes of the other architecture."""
    return Programs("x86")


@pytest.fixture
def app_in(wine, programs, tmp_path):
    """app_in(folder, name="tool.exe"): the launcher as `name` in the fresh
    folder tmp_path/<folder> (any script, any depth); no runtime registered.
    Whatever windows a failed test left open are closed at its end."""
    wine.clear_java_registry(tmp_path)
    made = []

    def make(folder, name="tool.exe"):
        made.append(App(wine, tmp_path / folder, name))
        return made[-1]
    yield make
    for application in made:
        application.close_windows()


@pytest.fixture
def app(app_in):
    """A fresh folder with the launcher as tool.exe, no runtime registered."""
    return app_in("app")


@pytest.fixture
def drive_c(wine):
    """A fresh folder on the prefix's drive C:, where the folder browser finds
    folders reliably (it compares their time stamps, and nothing else writes
    there): (Linux path, Windows path)."""
    folder = wine.prefix / "drive_c" / ("launcher-unicode-%d" % os.getpid())
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    yield folder, "C:\\" + folder.name
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def console_app(wine, programs, tmp_path):
    """A fresh folder with the console build as tool.exe, no runtime registered."""
    # Built with launcher.exe, which `programs` found.
    if not programs.console_launcher.is_file():
        pytest.fail("%s is missing beside %s (scripts/build)" % (programs.console_launcher, programs.launcher))
    wine.clear_java_registry(tmp_path)
    application = App(wine, tmp_path / "app", console=True)
    yield application
    application.close_windows()


@pytest.fixture
def robot(wine):
    """robot(command, *args): one robot command's JSON event."""
    return wine.robot


@pytest.fixture(scope="session")
def opened(wine, programs, tmp_path_factory):
    """The shell opens https addresses with `robot record` into this file
    instead of a browser; the prefix's own handler comes back afterwards."""
    record = tmp_path_factory.mktemp("opened") / "opened.jsonl"
    before = wine.reg_value(HTTPS_COMMAND, None)
    wine.set_reg(HTTPS_COMMAND, None, '"%s" record %s "%%1"' % (win_path(programs.robot), win_path(record)))
    yield record
    if before is None:
        wine.delete_reg(HTTPS_COMMAND, None)
    else:
        wine.set_reg(HTTPS_COMMAND, None, before)


@pytest.fixture
def link_colours(wine):
    """link_colours(anchor, visited) writes the browser's link colours; None
    removes a value. The values found before come back after the test."""
    names = ("Anchor Color", "Anchor Color Visited")
    before = {name: wine.reg_value(BROWSER_SETTINGS, name) for name in names}

    def write(anchor, visited):
        for name, value in zip(names, (anchor, visited)):
            if value is None:
                wine.delete_reg(BROWSER_SETTINGS, name)
            else:
                wine.set_reg(BROWSER_SETTINGS, name, value)

    write(None, None)
    yield write
    for name, value in before.items():
        if value is None:
            wine.delete_reg(BROWSER_SETTINGS, name)
        else:
            wine.set_reg(BROWSER_SETTINGS, name, value)


class Runtimes:
    """Fake Java homes in a folder of the prefix's drive C:. The folder
    browser compares folders by their time stamps, so they lie where nothing
    else writes (unlike Z:\\tmp); and a new drive letter would not reach a
    running wineserver."""

    def __init__(self, wine):
        self.drive = wine.prefix / "drive_c"
        self.name = "launcher-ui-%d" % os.getpid()
        self.folder = self.drive / self.name
        self.folder.mkdir()

    def windows(self, relative=""):
        """The Windows path of a folder below the runtimes' folder."""
        return "C:\\" + self.name + ("\\" + str(relative).replace("/", "\\") if relative else "")

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


@pytest.fixture(scope="session")
def runtimes(wine, programs):
    """Homes with a client VM, a server VM, both, and a folder that is none."""
    r = Runtimes(wine)
    make_java_home(r.folder / "client", programs.standin, ("client",))
    make_java_home(r.folder / "server", programs.standin, ("server",))
    make_java_home(r.folder / "both", programs.standin, ("client", "server"))
    (r.folder / "empty").mkdir()
    yield r
    r.remove()


@pytest.fixture(scope="module")
def root_runtime(wine, programs):
    """Drive C: made a Java home while the module's tests run: C:\\bin\\client\\jvm.dll."""
    drive = wine.prefix / "drive_c"
    bin_folder, marker = drive / "bin", drive / "bin" / "launcher-ui-test"
    if bin_folder.exists() and not marker.exists():
        pytest.skip("the prefix has a C:\\bin of its own")
    # One left behind by an interrupted session is ours to replace.
    shutil.rmtree(bin_folder, ignore_errors=True)
    make_java_home(drive, programs.standin, ("client",))
    marker.write_bytes(b"")
    yield "C:\\"
    shutil.rmtree(bin_folder, ignore_errors=True)


@pytest.fixture
def screen_dpi(wine):
    """screen_dpi(dpi) sets the prefix's screen to `dpi` dots per inch (Wine's
    LogPixels; 192 is 200 %) for the programs started after it; the value
    found before comes back when the test ends."""
    key = r"HKCU\Control Panel\Desktop"
    before = wine.reg_value(key, "LogPixels")

    def write(dpi):
        result = wine.reg("add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
        assert result.returncode == 0, result.stderr
    yield write
    if before is None:
        wine.delete_reg(key, "LogPixels")
    else:
        write(int(before, 0))
