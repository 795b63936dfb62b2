"""What the robot (tests/robot/Robot.cpp) reports of a program it started:
its windows and message boxes, the presses, the exit code; and the numbers
those reports hold."""

import json
import re

from .files import read_log

# The exit code -1, as GetExitCodeProcess reports it to a Windows parent.
MINUS_ONE = 4294967295
# The same as a Unix exit status holds it: the Linux launcher's, and a
# Windows program's as Wine's Unix side reports it.
MINUS_ONE_UNIX = 255

# Window styles, extended styles and class styles, as the robot reports them.
WS_POPUP = 0x80000000
WS_CHILD = 0x40000000
WS_VISIBLE = 0x10000000
WS_DISABLED = 0x08000000
WS_CAPTION = 0x00C00000
WS_BORDER = 0x00800000
WS_THICKFRAME = 0x00040000
WS_EX_TOOLWINDOW = 0x00000080
WS_EX_CLIENTEDGE = 0x00000200
CS_DROPSHADOW = 0x00020000
CS_DBLCLKS = 0x0008
CS_SAVEBITS = 0x0800


def robot_events(stdout):
    """The JSON lines the robot wrote, from its standard output (bytes or text)."""
    if isinstance(stdout, bytes):
        stdout = stdout.decode("utf-8", errors="replace")
    events = []
    for raw in stdout.splitlines():
        raw = raw.strip()
        if raw.startswith("{"):
            events.append(json.loads(raw))
    return events


# The fatal error report's place that the launcher chooses.
LAUNCHERS_ERROR_FILE = re.compile(r"-XX:ErrorFile=.*\\kx-launcher\\logs\\[^\\]+\\hs_err_pid%p\.log")


def application_options(options):
    """The VM's options without the place of a fatal error's report that the
    launcher adds to every start with a %LOCALAPPDATA% (test_fatal_error.py
    checks that one)."""
    return [o for o in options if not LAUNCHERS_ERROR_FILE.fullmatch(o)]

class Launch:
    """A start watched by `robot run` (Wine.launch): running until wait(),
    then what a user saw of it: the windows and boxes, the exit code, and
    what the stand-in jvm.dll logged."""

    def __init__(self, background, timeout, log=None):
        self.background = background
        self.process = background.process
        self.timeout = timeout
        self.log_path = log
        self.events = None
        self.stdout = self.stderr = ""
        self.status = None
        self.log = []

    def running(self):
        return self.background.running()

    def kill(self):
        self.background.kill()

    def wait(self):
        """Waits for the robot to end and reads what it reported; returns
        this Launch. stderr then holds Wine's own output (its debug
        channels) for the robot and the program."""
        if self.events is None:
            result = self.background.wait(timeout=self.timeout)
            self.status = result.returncode
            self.stdout = result.stdout.decode("utf-8", errors="replace")
            self.stderr = result.stderr.decode("utf-8", errors="replace")
            self.events = robot_events(self.stdout)
            # Other processes (a first instance) may still be writing the log.
            self.log = read_log(self.log_path, running=True) if self.log_path else []
        return self

    # ------------------------------------------------------------ the robot's reports

    def of(self, kind):
        return [e for e in self.events if e.get("event") == kind]

    @property
    def boxes(self):
        return self.of("box")

    @property
    def code(self):
        """The program's exit code (unsigned), None when it has none."""
        exits = self.of("exit")
        return exits[-1]["code"] if exits else None

    exit_code = code

    @property
    def timed_out(self):
        return bool(self.of("timeout"))

    def streams(self):
        """What the program wrote to its standard output and error when they
        were pipes (Wine.launch(pipe=True)), as bytes: (out, err)."""
        (output,) = self.of("output") or [None]
        assert output is not None, "no piped output reported: " + self.describe()
        return output["stdout"].encode("latin-1"), output["stderr"].encode("latin-1")

    def console_lines(self):
        """The text on the screen of the program's console
        (Wine.launch(console=True)), one string per line."""
        (console,) = self.of("console") or [None]
        assert console is not None, "no console reported: " + self.describe()
        return console["lines"]

    def windows(self):
        """Every window and box of the program that was visible."""
        return self.of("window") + self.boxes

    def texts(self):
        return [b["text"] for b in self.boxes]

    def not_found_message(self):
        """The text the user is shown when no runtime fits: the JRE Not Found
        dialog's message (control 203)."""
        assert len(self.boxes) == 1, "expected one dialog, saw %r" % self.boxes
        box = self.boxes[0]
        for control in box.get("controls", []):
            if control.get("id") == 203:
                return control.get("text")
        return box["text"]

    def describe(self):
        return "robot status %s, events %s, stderr tail %r" % (self.status, self.events, self.stderr[-600:])

    # ------------------------------------------------------------ the stand-in's log

    def logged(self, kind):
        return [e for e in self.log if e.get("event") == kind]

    def vm_creation(self):
        """The VM's creation as the stand-in logged it; its "options" and
        "decoded" without the place of a fatal error's report that the
        launcher adds to every start with a %LOCALAPPDATA%, which
        test_fatal_error.py checks in logged("create_java_vm")."""
        created = self.logged("create_java_vm")
        assert created, "the VM was never created; boxes: %r" % self.texts()
        record = dict(created[0])
        for key in ("options", "decoded"):
            if key in record:
                record[key] = application_options(record[key])
        return record

    def main_args(self):
        mains = self.logged("main")
        assert mains, "main was never called; boxes: %r" % self.texts()
        return mains[0]["args"]
