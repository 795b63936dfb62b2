"""A Windows application as a user installs it: a folder with the launcher
under a name of the test's choice, its settings file named after it, and
fake Java homes with the stand-in jvm.dll."""

import shutil
import subprocess
from pathlib import Path

from .files import make_java_home, read_log, win_path, write_ini

# The main class every Windows test's settings name; the stand-in knows
# every class unless told otherwise (STANDIN_CLASSES).
MAIN_CLASS = "com.example.App"


def java_settings(home=None, **java):
    """The usual settings: MAIN_CLASS, "JRE Path" when `home` is given, the
    other "Java Runtime Environment" keys of `java` (None leaves one out),
    and app.jar as the class path."""
    runtime = {"Main Class": MAIN_CLASS, "JRE Path": win_path(home) if home else None}
    runtime.update(java)
    return {"Java Runtime Environment": runtime, "Class Path": {"Class Path": "app.jar"}}


class App:
    """The launcher of `wine`'s architecture as `name` in `folder`, with
    the stand-in's log beside it; `console` takes its console build."""

    def __init__(self, wine, folder, name="tool.exe", console=False):
        self.wine = wine
        self.programs = wine.programs
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.exe = self.folder / name
        shutil.copy(self.programs.console_launcher if console else self.programs.launcher, self.exe)
        self.settings_file = self.exe.with_suffix(".ini")
        self.log = self.folder / "standin.log"
        self.env = {"STANDIN_LOG": win_path(self.log)}
        self.launches = []

    # ------------------------------------------------------------ files

    def write_settings(self, sections):
        """sections: {section: {key: value}}; None values are left out."""
        write_ini(self.settings_file, sections)

    def settings(self, java=None, class_path="app.jar", display=None):
        """The usual settings: MAIN_CLASS with the "Java Runtime Environment"
        keys of `java`, the class path (None: none), and a "Display" section."""
        sections = java_settings(**(java or {}))
        if class_path is None:
            del sections["Class Path"]
        else:
            sections["Class Path"]["Class Path"] = class_path
        if display:
            sections["Display"] = display
        self.write_settings(sections)

    def home(self, name, vms=("client",), runtime_marker=True, jvm="jvm.dll", standin=None):
        """A fake Java home in the app's folder with the given VM variants;
        `standin` is the stand-in's folder of another build (the other
        architecture's), `jvm` as harness.make_java_home takes it."""
        return make_java_home(self.folder / name, standin or self.programs.standin, vms, runtime_marker, jvm)

    def read_log(self):
        """The stand-in's log so far (a line being written is left out)."""
        return read_log(self.log, running=True)

    # ------------------------------------------------------------ starts

    def command_line(self, args=""):
        return '"%s"%s' % (win_path(self.exe), " " + args if args else "")

    def spawn(self, args="", env=None, timeout=30, press="ok", command_line=None, **streams):
        """Starts the launcher in the background under the robot, which
        answers message boxes with OK (press="ok"); the log is left as it is,
        so that several starts can run at once. wait() on the result gives
        what the user saw. `streams` are Wine.launch's pipe, console and
        ctrl_c_on."""
        full_env = dict(self.env)
        full_env.update(env or {})
        line = command_line if command_line is not None else self.command_line(args)
        launch = self.wine.launch(line, self.folder, full_env, press, timeout, self.log, **streams)
        self.launches.append(launch)
        return launch

    def start(self, args="", env=None, timeout=30, press="ok", command_line=None, **streams):
        """One start with a fresh log, to its end: the ended Launch."""
        self.log.unlink(missing_ok=True)
        return self.spawn(args, env, timeout, press, command_line, **streams).wait()

    def open(self, args="", env=None, timeout=90, press="none"):
        """Starts the launcher in the background with its windows left to the
        test, which drives them with the robot's commands (Wine.robot)."""
        return self.spawn(args, env, timeout, press)

    def close_windows(self):
        """Ends whatever a failed test left open, so that the next test does
        not find this test's dialog."""
        for launch in self.launches:
            if launch.running():
                for title, args in (("Browse for Folder", ["close"]), ("JRE Not Found", ["press", "--id", "2"])):
                    self.wine.run([self.programs.robot] + args + ["--title", title, "--wait", "0"], timeout=30)
                try:
                    launch.process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    pass
            # Ends it if it still runs, and closes its output files.
            launch.kill()
