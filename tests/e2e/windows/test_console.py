"""The console build (launcher-console.exe) under Wine with the stand-in
jvm.dll: Java's standard streams are the caller's pipes or console, every
message is a line on standard error and no window ever appears, the code of
System.exit is the process's, and Ctrl+C in the console reaches the Java VM's
own handler."""

import pytest

from e2e.harness import App, MINUS_ONE, bitmap_bytes, download_address, java_settings, win_path


def crlf(text):
    """A message as the console build writes it: CR LF line ends, one at the end."""
    return text.replace("\n", "\r\n") + ("" if text.endswith("\n") else "\r\n")


def test_java_streams_reach_the_pipes_and_no_window_appears(console_app):
    # A splash picture that the GUI launcher would show while main runs.
    (console_app.folder / "splash.bmp").write_bytes(bitmap_bytes(200, 100))
    home = console_app.home("jre")
    console_app.settings(java={"JRE Path": win_path(home)}, display={"Splash Screen": "splash.bmp"})

    outcome = console_app.start('one "two words"', pipe=True, env={
        "STANDIN_MAIN_OUT": "printed by main\n", "STANDIN_MAIN_ERR": "complained by main\n",
        # Time for a splash window to be seen, were there one.
        "STANDIN_MAIN_SLEEP_MS": "1500"})

    assert outcome.code == 0, outcome.describe()
    assert outcome.streams() == (b"printed by main\r\n", b"complained by main\r\n")
    assert outcome.windows() == []
    assert [a["text"] for a in outcome.main_args()] == ["one", "two words"]
    assert [e["event"] for e in outcome.log][-1] == "destroy_java_vm"


# Launches that fail: the message on standard error, nothing on standard
# output, no box, and the exit code -1.
FAILURES = [
    dict(name="no class path", class_path=None, stderr="Java Class Path was not specified in INI file."),
    dict(name="library is no DLL", jvm=b"MZ not really",
         stderr="Failed to load Java VM library: {jvm} (errno = 193).\nThis launcher loads only Windows DLLs built "
                "for 64-bit (x64), and this file is none: the runtime is not one for Windows, or the file is damaged."),
    dict(name="VM refuses to start", env={"STANDIN_CREATE_RESULT": "-1"},
         stderr="JNI exception: failed to create the Java VM.\n"),
    dict(name="the VM cannot start, in its own words",
         env={"STANDIN_START_FAILS": "Could not reserve enough space for 9437184000000KB object heap"},
         stderr="JNI exception: failed to create the Java VM.\nError occurred during initialization of VM\n"
                "Could not reserve enough space for 9437184000000KB object heap"),
    dict(name="no main method", env={"STANDIN_NO_MAIN": "*", "STANDIN_MISSING_METHOD_QUIET": "1"},
         stderr="No main method found in specified class.\n"),
]


@pytest.mark.parametrize("case", FAILURES, ids=lambda c: c["name"])
def test_failures_are_lines_on_standard_error_with_exit_code_minus_one(console_app, case):
    home = console_app.home("jre", jvm=case.get("jvm", "jvm.dll"))
    settings = java_settings(home)
    if "class_path" in case:
        settings["Class Path"]["Class Path"] = case["class_path"]
    console_app.write_settings(settings)

    outcome = console_app.start("a", pipe=True, env=case.get("env"))

    expected = crlf(case["stderr"].format(jvm=win_path(home) + "\\bin\\client\\jvm.dll"))
    assert outcome.streams() == (b"", expected.encode("cp1252")), outcome.describe()
    assert outcome.windows() == []
    assert outcome.code == MINUS_ONE
    assert outcome.logged("main") == []


# What a real runtime leaves pending when the class or main is missing, as
# the stand-in does: Java prints it on standard error, then the launcher
# says what failed, on the same stream.
MISSING = [
    ("main class missing", {"STANDIN_CLASSES": "com/example/Other"},
     'Exception in thread "main" java.lang.NoClassDefFoundError: com/example/App\r\n'
     "Could not find the main class com/example/App.\r\n"),
    ("no main method", {"STANDIN_NO_MAIN": "*"},
     'Exception in thread "main" java.lang.NoSuchMethodError: main\r\n'
     "No main method found in specified class.\r\n"),
]


@pytest.mark.parametrize("name,env,stderr", MISSING, ids=[c[0] for c in MISSING])
def test_java_exception_comes_before_the_message(console_app, name, env, stderr):
    console_app.write_settings(java_settings(console_app.home("jre")))

    outcome = console_app.start(pipe=True, env=env)

    assert outcome.streams() == (b"", stderr.encode("cp1252")), outcome.describe()
    assert [e["to"] for e in outcome.logged("exception_described")] == ["stderr"]
    assert outcome.code == MINUS_ONE


@pytest.mark.parametrize("code,expected", [("3", 3), ("0", 0), ("70000", 70000)])
def test_the_code_of_system_exit_is_the_exit_code(console_app, tmp_path, code, expected):
    console_app.write_settings(java_settings(console_app.home("jre")))
    trace = tmp_path / "trace.txt"

    outcome = console_app.start(pipe=True, env={"STANDIN_MAIN_EXIT": code, "KX_LAUNCHER_TRACE": win_path(trace)})

    assert outcome.code == expected, outcome.describe()
    assert outcome.streams() == (b"", b"")
    assert "exit code %s (System.exit)" % code in trace.read_text(encoding="cp1252")
    # The VM ended the process: no teardown after main.
    assert outcome.logged("destroy_java_vm") == []


@pytest.mark.parametrize("where", ["pipe", "console"])
def test_no_runtime_prints_the_not_found_text_and_the_address_without_a_dialog(console_app, where):
    console_app.write_settings(java_settings(None, **{"Minimum Version": "11"}))

    outcome = console_app.start(**{where: True})

    text = ("The Java Runtime Environment (JRE) was not found. Please  download and install a JRE "
            "(minimum version 11) from:\n" + download_address())
    if where == "pipe":
        assert outcome.streams() == (b"", crlf(text).encode("cp1252")), outcome.describe()
    else:
        assert outcome.console_lines() == text.split("\n"), outcome.describe()
    assert outcome.windows() == []
    assert outcome.code == MINUS_ONE
    assert outcome.log == []
    # Nobody picked a folder: nothing is remembered.
    assert "JRE Path" not in console_app.settings_file.read_text(encoding="cp1252")


@pytest.mark.parametrize("where", ["pipe", "console"])
def test_letters_beyond_ascii_read_right_in_a_pipe_and_in_a_console(wine, programs, tmp_path, where):
    # No settings file beside caf\u00e9.exe: the message names the file it
    # looked for. A pipe gets the ANSI code page's bytes, as Java's own
    # System.err writes them there; a console shows the letters themselves,
    # whatever its code page.
    app = App(wine, tmp_path / "r\u00e9pertoire", "caf\u00e9.exe", console=True)

    outcome = app.start(**{where: True})

    lines = ["Main class was not specified in INI file.",
             "Settings file not found: " + win_path(app.folder / "caf\u00e9.ini")]
    if where == "pipe":
        assert outcome.streams() == (b"", crlf("\n".join(lines)).encode("cp1252")), outcome.describe()
    else:
        assert outcome.console_lines() == lines, outcome.describe()
    assert outcome.code == MINUS_ONE


# The exit code the system's own handler ends a process with on Ctrl+C:
# Windows' is STATUS_CONTROL_C_EXIT (0xC000013A); Wine's says it terminates
# the process and exits with 0.
SYSTEM_CTRL_C_EXIT = 0

CTRL_C = [
    # name, VM parameters, exit code, whether the VM's handler ran
    ("the VM's handler runs Java's shutdown", None, 130, True),
    # A VM told to leave the process's signals alone: the system's own
    # handler ends the process, as it would any console program.
    ("-Xrs: the system's default", "-Xrs", SYSTEM_CTRL_C_EXIT, False),
]


@pytest.mark.parametrize("name,parameters,code,handled", CTRL_C, ids=[c[0] for c in CTRL_C])
def test_ctrl_c_in_the_console_reaches_the_java_vm(console_app, tmp_path, name, parameters, code, handled):
    console_app.write_settings(java_settings(console_app.home("jre"), **{"Virtual Machine Parameters": parameters}))
    trace = tmp_path / "trace.txt"

    # main runs until the process is ended; Ctrl+C once it has started.
    outcome = console_app.start(console=True, ctrl_c_on=(console_app.log, '"event":"main"'), timeout=60,
                                env={"STANDIN_MAIN_SLEEP_MS": "50000", "KX_LAUNCHER_TRACE": win_path(trace)})

    assert outcome.of("ctrl_c") == [{"event": "ctrl_c", "sent": True}], outcome.describe()
    assert outcome.code == code, outcome.describe()
    assert [e["detail"] for e in outcome.logged("interrupted")] == ([["CTRL_C_EVENT"]] if handled else [])
    # Java's shutdown ended the process through the VM's exit hook, which the
    # launcher traces; the launcher itself did nothing after main started.
    assert ("exit code 130 (System.exit)" in trace.read_text(encoding="cp1252")) == handled
    assert [e["event"] for e in outcome.log][-1] == ("interrupted" if handled else "main")
    assert outcome.windows() == []
