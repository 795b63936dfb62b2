"""The Java main method under Wine with the stand-in jvm.dll: what reaches
the VM and main, the failures before it can run with the message box a user
sees, the outcomes of main, and the exit codes."""

import pytest

from e2e.harness import MINUS_ONE, java_settings, win_path


def test_arguments_options_and_environment_reach_the_vm(app):
    home = app.home("jre")
    app.write_settings(java_settings(home))

    outcome = app.start('one "two words" -nosplash "" caf\u00e9')

    assert outcome.boxes == []
    assert outcome.code == 0
    created = outcome.vm_creation()
    assert created["options"] == ["-Djava.class.path=app.jar"]
    assert created["ignoreUnrecognized"] is False
    # jvm.dll's own dependency lies only in the home's bin folder.
    assert created["runtime"] == "standinrt"
    jvm = win_path(home) + "\\bin\\client\\jvm.dll"
    assert created["env"]["KX_JVM_PATH"] == jvm
    assert created["env"]["KX_JVM_HOME"] == win_path(home)
    args = outcome.main_args()
    assert [a["text"] for a in args] == ["one", "two words", "-nosplash", "", "caf\u00e9"]
    # Made from the UTF-16 command line, not from ANSI bytes.
    assert {a["charset"] for a in args} == {"UTF-16"}
    assert [e["event"] for e in outcome.log][-1] == "destroy_java_vm"


@pytest.mark.parametrize("case", [
    dict(name="no main class", java={"Main Class": None},
         text="Main class was not specified in INI file."),
    dict(name="no class path", class_path=None,
         text="Java Class Path was not specified in INI file."),
    dict(name="library is no DLL", jvm=b"MZ not really",
         text="Failed to load Java VM library: {jvm} (errno = 193).\n"),
    dict(name="library without JNI_GetDefaultJavaVMInitArgs", jvm="jvm_noinit.dll",
         text="Windows exception: cannot find CreateJavaVM JNI (errno = 127).\n"),
    dict(name="VM refuses to start", env={"STANDIN_CREATE_RESULT": "-1"},
         text="JNI exception: failed to create the Java VM.\n"),
    dict(name="unrecognised option", java={"Virtual Machine Parameters": "-Xfoo"},
         text="JNI exception: failed to create the Java VM.\n"),
    dict(name="main class missing", env={"STANDIN_CLASSES": "com/example/Other"},
         text="Could not find the main class com/example/App.\n"),
    dict(name="no main method", env={"STANDIN_NO_MAIN": "*", "STANDIN_MISSING_METHOD_QUIET": "1"},
         text="No main method found in specified class.\n"),
    # As a real runtime does, the stand-in leaves NoSuchMethodError pending:
    # it is printed, and the user is told as well.
    dict(name="no main method, exception pending", env={"STANDIN_NO_MAIN": "*"},
         text="No main method found in specified class.\n"),
    dict(name="the VM cannot reserve its heap",
         env={"STANDIN_START_FAILS": "Could not reserve enough space for 9437184000000KB object heap"},
         text="JNI exception: failed to create the Java VM.\nError occurred during initialization of VM\n"
              "Could not reserve enough space for 9437184000000KB object heap"),
    dict(name="the VM exits while it starts",
         env={"STANDIN_START_FAILS": "Invalid maximum heap size: -Xmx900gb", "STANDIN_START_FAILS_WITH": "exit"},
         text="JNI exception: failed to create the Java VM.\nError occurred during initialization of VM\n"
              "Invalid maximum heap size: -Xmx900gb"),
    dict(name="an option the VM refuses, in its words", java={"Virtual Machine Parameters": "-XX:+Bogus"},
         env={"STANDIN_REJECT_OPTIONS": "-XX:+Bogus"},
         text="JNI exception: failed to create the Java VM.\nUnrecognized option: -XX:+Bogus"),
], ids=lambda c: c["name"])
def test_failures_show_one_error_box_and_exit_with_minus_one(app, case):
    home = app.home("jre", jvm=case.get("jvm", "jvm.dll"))
    settings = java_settings(home, **case.get("java", {}))
    if "class_path" in case:
        settings["Class Path"]["Class Path"] = case["class_path"]
    app.write_settings(settings)

    outcome = app.start("a", env=case.get("env"))

    expected = case["text"].format(jvm=win_path(home) + "\\bin\\client\\jvm.dll")
    assert outcome.texts() == [expected]
    box = outcome.boxes[0]
    assert box["caption"] == "Error"
    assert box["iconKind"] == "error"
    assert box["buttons"] == ["OK"]
    assert box["owner"] == 0
    assert outcome.code == MINUS_ONE


@pytest.mark.parametrize("case", [
    dict(name="main throws", env={"STANDIN_MAIN_THROWS": "java/lang/IllegalStateException:boom"}, code=0),
    dict(name="detach fails", env={"STANDIN_DETACH_FAILS": "1"}, code=MINUS_ONE),
], ids=lambda c: c["name"])
def test_silent_outcomes_of_main(app, case):
    home = app.home("jre")
    app.write_settings(java_settings(home))
    outcome = app.start(env=case["env"])
    assert outcome.boxes == []
    assert outcome.code == case["code"]


def test_system_exit_ends_the_process_with_its_code(app):
    home = app.home("jre")
    app.write_settings(java_settings(home))
    outcome = app.start(env={"STANDIN_MAIN_EXIT": "3"})
    assert outcome.boxes == []
    assert outcome.code == 3
