"""One driver for Wine, 64-bit and 32-bit alike.

    Wine("x64", prefix, display)   /usr/lib/wine/wine64 on `prefix`, with a
                                   persistent wineserver for the session
    Wine("x86", display=display)   the emulated 32-bit Wine of scripts/wine32
                                   (its own prefix under build/wine32; the
                                   script keeps that prefix's server running)

Both run programs with the environment of harness.environment, the private
display, quiet debug channels and a Western locale (code page 1252), and
offer the same calls: run, spawn, registry import and queries, and the robot
(tests/robot/Robot.cpp)."""

import os
import subprocess
import tempfile
from pathlib import Path

from .environment import launcher_environment
from .files import win_path
from .paths import ROOT, Programs
from .robot import Launch, robot_events

WINE64 = "/usr/lib/wine/wine64"
WINESERVER64 = "/usr/lib/wine/wineserver64"
WINE32 = ROOT / "scripts" / "wine32"
SETUP_WINE32 = ROOT / "scripts" / "setup-wine32"
WINE32_PREFIX = ROOT / "build" / "wine32" / "prefix"

# The Unix locale of every Windows program: code page 1252 (see Wine.env).
WESTERN_LOCALE = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
# The host's display and locale, which no Windows program gets (nor its
# WINE* and LC_* variables).
HOST_SETTINGS = ("DISPLAY", "WAYLAND_DISPLAY", "LANG", "LANGUAGE", "LOCPATH")

# Every key under which a test registers runtimes.
JAVA_KEYS = ("JavaSoft", "Eclipse Adoptium", "Eclipse Foundation", "AdoptOpenJDK", "Microsoft\\JDK",
             "Azul Systems")


def wine_unavailable(arch):
    """Why Wine of this architecture cannot run here, or None when it can."""
    if arch == "x64":
        return None if Path(WINE64).exists() else "64-bit Wine (%s) is not installed" % WINE64
    if os.environ.get("LAUNCHER_SKIP_WINE32") == "1":
        return "LAUNCHER_SKIP_WINE32=1"
    check = subprocess.run([str(SETUP_WINE32), "--check"], capture_output=True, text=True)
    if check.returncode != 0:
        return "32-bit Wine is not set up here (run scripts/setup-wine32 as root): " + check.stdout.strip()
    return None


class Background:
    """A program running without anyone waiting for it, its output going to
    unnamed files: Wine's background services inherit the standard handles
    and outlive the program, so reading pipes would wait for them too."""

    def __init__(self, argv, env, cwd=None):
        self.out, self.err = tempfile.TemporaryFile(), tempfile.TemporaryFile()
        self.process = subprocess.Popen(argv, env=env, cwd=None if cwd is None else str(cwd),
                                        stdin=subprocess.DEVNULL, stdout=self.out, stderr=self.err)
        self.result = None

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout=None):
        """The ended program as a CompletedProcess with its output in bytes.
        When it does not end within `timeout` it is killed and
        TimeoutExpired raised."""
        if self.result is None:
            try:
                self.process.wait(timeout=timeout)
            finally:
                if self.process.poll() is None:
                    self.process.kill()
                    self.process.wait()
                outputs = []
                for stream in (self.out, self.err):
                    stream.seek(0)
                    outputs.append(stream.read())
                    stream.close()
                self.result = subprocess.CompletedProcess(self.process.args, self.process.returncode, *outputs)
        return self.result

    def kill(self):
        if self.running():
            self.process.kill()
        return self.wait()


class Wine:
    """Windows programs of one architecture under Wine, on `display` (a
    harness.Display, or None for none)."""

    def __init__(self, arch="x64", prefix=None, display=None):
        self.arch = arch
        self.programs = Programs(arch)
        self.display = display
        if arch == "x64":
            if prefix is None:
                raise ValueError("64-bit Wine needs a prefix")
            self.prefix = Path(prefix)
        else:
            if prefix is not None:
                raise ValueError("32-bit Wine runs in the prefix of scripts/wine32")
            self.prefix = WINE32_PREFIX
        # Extra seconds, beyond a robot's own timeout, before a start is
        # given up: the emulated Wine starts far more slowly.
        self.slack = 60 if arch == "x64" else 90
        self.server = None
        if arch == "x64":
            self._ensure_prefix()
            # A persistent server saves a start-up of about a second per program.
            self.server = subprocess.Popen([WINESERVER64, "-f", "-p"], env=self.env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)

    def _ensure_prefix(self):
        if not (self.prefix / "system.reg").exists():
            self.prefix.mkdir(parents=True, exist_ok=True)
            self.run(["wineboot", "-i"], timeout=300)
            subprocess.run([WINESERVER64, "-w"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=300)

    def close(self):
        """Ends the 64-bit session's wineserver and every program in its
        prefix. The 32-bit one is left to scripts/wine32 (--stop ends it)."""
        if self.server is not None:
            subprocess.run([WINESERVER64, "-k"], env=self.env, capture_output=True, timeout=60)
            self.server.wait(timeout=30)
            self.server = None

    # ------------------------------------------------------------ programs

    def command(self, args):
        """The Linux command line that runs `args` (a Windows program and its
        arguments) under this Wine."""
        loader = [WINE64] if self.arch == "x64" else [str(WINE32)]
        return loader + [str(a) for a in args]

    @property
    def env(self):
        """The environment of every program this Wine runs, made anew from
        this process's environment by the one rule (harness.environment); the
        host's own Wine settings, display and locale give way to the
        driver's."""
        env = {k: v for k, v in launcher_environment().items()
               if not k.startswith(("WINE", "LC_")) and k not in HOST_SETTINGS}
        env.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        # Wine takes the ANSI code page from the Unix locale: an English one
        # gives the Western code page 1252, which the tests' bytes are
        # written in, whatever the host's locale is. A test that wants
        # another sets LC_ALL (and LOCPATH) itself.
        env.update(WESTERN_LOCALE)
        if self.arch == "x64":
            env["WINEPREFIX"] = str(self.prefix)
        if self.display is not None:
            env["DISPLAY"] = self.display.name
        return env

    def environment(self, extra=None):
        """env with what a test sets on top."""
        full = self.env
        full.update(extra or {})
        return full

    def spawn(self, args, env=None, cwd=None):
        """Starts a program without waiting for it: a Background."""
        return Background(self.command(args), self.environment(env), cwd)

    def run(self, args, env=None, timeout=120, cwd=None):
        """Runs a program to its end: a CompletedProcess, output in bytes."""
        return self.spawn(args, env, cwd).wait(timeout=timeout)

    # ------------------------------------------------------------ registry

    def import_registry(self, text, folder):
        """Imports registry entries written in the REGEDIT4 format (with regedit)."""
        reg = Path(folder) / "import.reg"
        reg.write_bytes(("REGEDIT4\r\n\r\n" + text.replace("\n", "\r\n") + "\r\n").encode("latin-1"))
        result = self.run(["regedit", "/S", win_path(reg)])
        if result.returncode != 0:
            raise AssertionError("regedit failed: %r" % result.stderr[-500:])

    def clear_java_registry(self, folder):
        """Removes every runtime a test registered, with one regedit run."""
        self.import_registry("".join("[-HKEY_LOCAL_MACHINE\\Software\\%s]\n\n" % key for key in JAVA_KEYS), folder)

    def reg(self, *args):
        """One `reg` command (query, add, delete)."""
        return self.run(["reg"] + list(args))

    def reg_value(self, key, name):
        """A registry value's text (name None: the default value), or None when it is not there."""
        query = self.reg("query", key, "/ve") if name is None else self.reg("query", key, "/v", name)
        if query.returncode != 0:
            return None
        for line in query.stdout.decode("utf-8", "replace").splitlines():
            parts = line.strip().split("    ")
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                return "    ".join(parts[2:])
        return None

    def set_reg(self, key, name, value):
        result = self.reg("add", key, *(["/ve"] if name is None else ["/v", name]), "/d", value, "/f")
        if result.returncode != 0:
            raise AssertionError("reg add %s failed: %r" % (key, result.stderr[-500:]))

    def delete_reg(self, key, name):
        self.reg("delete", key, *(["/ve"] if name is None else ["/v", name]), "/f")

    # ------------------------------------------------------------ robot

    def robot(self, *args, timeout=60):
        """One robot command on a window of a running program: its JSON event."""
        result = self.run([self.programs.robot] + [str(a) for a in args], timeout=timeout)
        events = robot_events(result.stdout)
        if not events:
            raise AssertionError("robot %s printed nothing: %r" % (args, result.stderr[-500:]))
        if events[-1]["event"] == "error":
            raise AssertionError("robot %s: %s" % (args, events[-1]))
        return events[-1]

    def launch(self, command_line, cwd, env=None, press="ok", timeout=30, log=None, pipe=False, console=False,
               ctrl_c_on=None):
        """Starts `command_line` (one Windows command-line string, so that the
        test controls its exact quoting) in the folder `cwd` under `robot run`,
        which reports the program's windows, answers its message boxes when
        `press` is "ok" and ends it after `timeout` seconds. Returns the
        running Launch; `log` is the stand-in's log that its wait() reads.
        For console programs: `pipe` gives it pipes as standard output and
        error (Launch.streams), `console` a console of its own (Launch.console_lines),
        and `ctrl_c_on` = (file, text) presses Ctrl+C in that console once the
        file holds the text."""
        options = ["--pipe"] if pipe else []
        options += ["--console"] if console else []
        if ctrl_c_on:
            options += ["--ctrl-c-on", win_path(ctrl_c_on[0]), ctrl_c_on[1]]
        args = [self.programs.robot, "run", "--timeout", str(timeout), "--press", press, "--cwd", win_path(cwd),
                *options, "--", command_line]
        return Launch(self.spawn(args, env, cwd), timeout + self.slack, log)

    def robot_env(self, name, env=None):
        """The value of a variable as a Windows program sees it, or None when unset."""
        events = robot_events(self.run([self.programs.robot, "env", name], env=env).stdout)
        if not events or events[-1].get("event") != "env":
            raise AssertionError("robot env %s: %r" % (name, events))
        return events[-1]["value"]
