# The settings file: where it is found, the two required keys, and the JVM
# options built from it.
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

from e2e.harness import install, linux_environment, read_report

# executable name, sub-folder it lies in, name of the settings file it reads
SETTINGS_NAME_CASES = {
    "no extension": ("app", ".", "app.ini"),
    "one extension": ("tool.bin", ".", "tool.ini"),
    "two dots": ("tool.beta.bin", ".", "tool.beta.ini"),
    "dot in the folder only": ("tool", "my.apps", "tool.ini"),
}


@pytest.mark.parametrize("case", SETTINGS_NAME_CASES)
def test_settings_file_is_named_after_the_executable(case, jdks, app, settings, tmp_path):
    name, subfolder, settings_name = SETTINGS_NAME_CASES[case]
    report = tmp_path / "report.txt"
    run = app(settings(jdk=jdks[0], vm=f"-Dout={report}"), ["x"], name=name,
              folder=tmp_path / subfolder / "app", settings_name=settings_name)
    assert run.code == 0, f"{case}: {run.describe()}"
    assert read_report(report)[1] == [("78", "x")], case


MAIN_CLASS_MISSING = "Main class was not specified in INI file."
CLASS_PATH_MISSING = "Java Class Path was not specified in INI file."

# section, key and value written over the working settings (None: the key is
# left out; a section of None: no settings file at all), expected message
REQUIRED_KEY_CASES = {
    "no settings file": (None, None, None, MAIN_CLASS_MISSING),
    "no Main Class": ("Java Runtime Environment", "Main Class", None, MAIN_CLASS_MISSING),
    "empty Main Class": ("Java Runtime Environment", "Main Class", "", MAIN_CLASS_MISSING),
    "no Class Path": ("Class Path", "Class Path", None, CLASS_PATH_MISSING),
    "empty Class Path": ("Class Path", "Class Path", "", CLASS_PATH_MISSING),
}


@pytest.mark.parametrize("case", REQUIRED_KEY_CASES)
def test_missing_required_key_shows_its_message_and_exits_255(case, jdks, app, settings):
    section, key, value, message = REQUIRED_KEY_CASES[case]
    profile = settings(jdk=jdks[0])
    if section is None:
        profile = None
    else:
        profile[section][key] = value
    run = app(profile)
    assert run.code == 255, f"{case}: {run.describe()}"
    if section is None:
        # Without the file, a second line names the one looked for.
        message += "\nSettings file not found: " + str(run.folder / "app.ini")
    assert run.stderr == message + "\n", f"{case}: {run.describe()}"
    assert run.stdout == "", case


def test_a_section_without_its_bracket_is_named_after_the_message(jdks, app, settings, tmp_path):
    trace = tmp_path / "trace.txt"
    run = app(b"[Java Runtime Environment]\nMain Class=fixture.WriteArgs\nJRE Path=" + bytes(jdks[0].home) +
              b"\n\n[Class Path\nClass Path=/opt/classes\n", env={"KX_LAUNCHER_TRACE": str(trace)})
    line = f"Settings file {run.folder / 'app.ini'}, line 5: \"[Class Path\" looks like a section, but its ']' is missing."
    assert run.code == 255, run.describe()
    assert run.stderr == CLASS_PATH_MISSING + "\n" + line + "\n", run.describe()
    assert line in trace.read_text()


def test_a_settings_file_the_user_cannot_read_is_named_with_the_reason(jdks, settings, tmp_path):
    # As root every file can be read: the start runs as a user without rights
    # to the file.
    setpriv = shutil.which("setpriv")
    if os.geteuid() == 0 and not setpriv:
        pytest.skip("running as root without setpriv, which would start the launcher as another user")
    folder = Path(tempfile.mkdtemp(prefix="unreadable-"))
    try:
        folder.chmod(0o755)
        exe = install(folder, settings(jdk=jdks[0]))
        (folder / "app.ini").chmod(0o000)
        command = [str(exe)]
        if os.geteuid() == 0:
            command = [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--"] + command
        run = subprocess.run(command, cwd=folder, env=linux_environment(), capture_output=True, text=True,
                             timeout=120)
    finally:
        shutil.rmtree(folder)
    assert run.returncode == 255, run.stderr
    assert run.stderr == (MAIN_CLASS_MISSING + f"\nSettings file cannot be read: {folder / 'app.ini'} "
                          "(Permission denied)\n"), run.stderr


def OptionCases(classes, folder):
    """(JVM parameters, Library Path, environment, property, expected value or
    a test of the value)."""
    return {
        "quoted value with a space": ('"-Dshown=two words"', None, {}, "shown", "two words"),
        "quotes inside a value": ('-Dshown="a b"c', None, {}, "shown", "a bc"),
        "environment reference": ("-Dshown=%E2E_VALUE%", None, {"E2E_VALUE": "from env"}, "shown", "from env"),
        "undefined reference stays": ("-Dshown=%E2E_UNDEFINED_NAME%", None, {}, "shown", "%E2E_UNDEFINED_NAME%"),
        "class path as configured": (None, None, {}, "java.class.path", str(classes)),
        "library path, configured folders first": (
            None, "/opt/e2e-native", {}, "java.library.path",
            lambda v: v.startswith("/opt/e2e-native:") and os.path.realpath(folder) in v),
    }


def test_vm_options_built_from_the_settings(jdks, app, settings, fixture_classes, tmp_path):
    folder = tmp_path / "app"
    for case, (vm, library_path, env, name, expected) in OptionCases(fixture_classes, folder).items():
        report = tmp_path / "report.txt"
        parameters = f"-Dout={report} -Dshow={name}" + (f" {vm}" if vm else "")
        run = app(settings(jdk=jdks[0], vm=parameters, java={"Library Path": library_path}), env=env, folder=folder)
        assert run.code == 0, f"{case}: {run.describe()}"
        value = read_report(report)[0][name]
        if callable(expected):
            assert expected(value), f"{case}: {name}={value}"
        else:
            assert value == expected, f"{case}: {name}"


def test_the_library_path_keeps_every_folder_the_runtime_would_search(jdk, app, settings, fixture_classes, tmp_path):
    # What java gives java.library.path without the option, LD_LIBRARY_PATH
    # first: every folder of it, in its order, follows the setting's folders
    # and the application's own; neither the current folder nor PATH.
    env = {"LD_LIBRARY_PATH": "/opt/e2e-ld", "PATH": "/opt/e2e-bin:/usr/bin:/bin"}
    by_java = tmp_path / "java.txt"
    java = subprocess.run([str(jdk.home / "bin" / "java"), f"-Dout={by_java}", "-Dshow=java.library.path", "-cp",
                           str(fixture_classes), "fixture.WriteArgs"], env=linux_environment(env),
                          capture_output=True, timeout=120)
    assert java.returncode == 0, java.stderr
    default = read_report(by_java)[0]["java.library.path"].split(":")
    assert default[0] == "/opt/e2e-ld"
    folder = tmp_path / "app"
    report = tmp_path / "report.txt"

    run = app(settings(jdk=jdk, vm=f"-Dout={report} -Dshow=java.library.path",
                       java={"Library Path": "/opt/e2e-a;/opt/e2e-b:/opt/e2e-c"}), env=env, folder=folder)

    assert run.code == 0, run.describe()
    given = read_report(report)[0]["java.library.path"].split(":")
    assert given[:4] == ["/opt/e2e-a", "/opt/e2e-b", "/opt/e2e-c", f"{folder}/"]
    rest = given[4:]
    assert [entry for entry in rest if entry in default] == default, rest
    assert "." not in given and "/opt/e2e-bin" not in given
