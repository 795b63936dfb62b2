"""Smoke tests of the 32-bit (i686) launcher under the emulated 32-bit Wine: a
launch that reaches main, launches that fail with a message box, and the exit
codes a Windows parent process reads."""

from pathlib import Path

import pytest

from e2e.harness import MINUS_ONE, read_log, win_path

from .conftest import MAIN_CLASS, full_settings, without


def test_launch_reaches_main_with_arguments(make_app):
    app = make_app(full_settings())
    command_line = '"%s" first "two words" -Dnot.an.option=1' % win_path(app.exe)

    run = app.start(command_line=command_line, timeout=60)

    assert run.status == 0 and run.exit_code == 0, run.describe()
    assert run.of("box") == [], run.describe()
    events = read_log(app.log)
    creates = [e for e in events if e["event"] == "create_java_vm"]
    assert len(creates) == 1, events
    assert creates[0]["options"][0] == "-Djava.class.path=lib\\app.jar;classes", creates[0]
    assert creates[0]["env"]["KX_JVM_HOME"] == win_path(app.folder / "jre"), creates[0]
    mains = [e for e in events if e["event"] == "main"]
    assert len(mains) == 1, events
    assert mains[0]["class"] == MAIN_CLASS.replace(".", "/")
    assert [a["text"] for a in mains[0]["args"]] == ["first", "two words", "-Dnot.an.option=1"]
    assert [e["event"] for e in events][-1] == "destroy_java_vm", events


# Launches that fail: each shows exactly one error box, which the robot reads
# and answers with OK, and then ends with -1.
FAILED_LAUNCHES = [
    # name, settings, stand-in environment, library to install as jvm.dll, text of the box
    # (the texts made from a format end with a line feed, the plain ones do not)
    ("no main class", without("Java Runtime Environment", "Main Class"), {}, None,
     "Main class was not specified in INI file."),
    ("no class path", without("Class Path", "Class Path"), {}, None,
     "Java Class Path was not specified in INI file."),
    ("vm refuses to start", full_settings(), {"STANDIN_CREATE_RESULT": "-1"}, None,
     "JNI exception: failed to create the Java VM.\n"),
    ("no main method", full_settings(), {"STANDIN_NO_MAIN": "*", "STANDIN_MISSING_METHOD_QUIET": "1"}, None,
     "No main method found in specified class.\n"),
    # A 32-bit runtime has little room for a heap: the user is told which
    # setting to change.
    ("heap a 32-bit runtime cannot reserve", full_settings(),
     {"STANDIN_START_FAILS": "Could not reserve enough space for 2097152KB object heap"}, None,
     "JNI exception: failed to create the Java VM.\nError occurred during initialization of VM\n"
     "Could not reserve enough space for 2097152KB object heap\nA 32-bit Java runtime can reserve a heap of little "
     "more than 1 GB: lower -Xmx (and -Xms) in the setting \"Virtual Machine Parameters\", or use a 64-bit "
     "runtime."),
]


@pytest.mark.parametrize("name,settings,env,jvm_dll,text", FAILED_LAUNCHES, ids=[c[0] for c in FAILED_LAUNCHES])
def test_failed_launch_shows_one_error_box_and_exits_with_minus_one(make_app, name, settings, env, jvm_dll, text):
    if jvm_dll is not None and not Path(jvm_dll).is_file():
        pytest.fail("%s: %s not built (run scripts/build)" % (name, jvm_dll))
    app = make_app(settings, jvm_dll)

    run = app.start("arg", env=env, timeout=60)

    expected = text.format(jvm=win_path(app.folder / "jre" / "bin" / "server" / "jvm.dll"))
    boxes = run.of("box")
    assert [(b["caption"], b["text"]) for b in boxes] == [("Error", expected)], "%s: %s" % (name, run.describe())
    assert boxes[0]["buttons"] == ["OK"] and boxes[0]["iconKind"] == "error", "%s: %s" % (name, boxes[0])
    assert len(run.of("press")) == 1, "%s: %s" % (name, run.describe())
    assert run.status == 0 and run.exit_code == MINUS_ONE, "%s: %s" % (name, run.describe())
    assert not [e for e in read_log(app.log) if e["event"] == "main"], "%s: main was called" % name
