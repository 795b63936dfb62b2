# The Java main method on every installed JDK: its arguments, its exceptions,
# the threads it leaves behind, and the failures before it can run.
import os
import subprocess

import pytest

from e2e.harness import Started, install, linux_environment, read_report, wait_for

ARGUMENT_CASES = {
    "none": [],
    "spaces and quotes": ["two words", 'say "hi"', "it's", '"', "", "  padded  ", "tab\there"],
    "splash switches among them": ["first", "-nosplash", "/nosplash", "-NoSplash", "last"],
    "non-ASCII under a UTF-8 locale": ["café", "日本語", "naïve résumé"],
}


@pytest.mark.parametrize("case", ARGUMENT_CASES)
def test_arguments_reach_main(case, jdk, app, settings, tmp_path):
    expected = ARGUMENT_CASES[case]
    report = tmp_path / "report.txt"
    run = app(settings(jdk=jdk, vm=f"-Dout={report}"), expected, env={"LC_ALL": "C.UTF-8"})
    assert run.code == 0, f"{case}: {run.describe()}"
    properties, arguments = read_report(report)
    assert os.path.realpath(properties["java.home"]) == str(jdk.real_home), f"{case}: JRE Path not used"
    assert arguments == [(a.encode("utf-8").hex(), a) for a in expected], case


def test_single_byte_locale_argument_is_decoded_with_the_native_encoding(jdk, app, settings, tmp_path, latin1_locale):
    # On JDK 18 and later the default charset is UTF-8 whatever the locale;
    # the bytes of the command line are still in the locale's encoding.
    report = tmp_path / "report.txt"
    run = app(settings(jdk=jdk, vm=f"-Dout={report}"), [b"caf\xe9", b"plain", "-nosplash"], env=latin1_locale)
    assert run.code == 0, run.describe()
    properties, arguments = read_report(report)
    assert properties["sun.jnu.encoding"] == "ISO-8859-1", "the generated locale did not take effect"
    assert arguments == [("636166c3a9", "café"), ("706c61696e", "plain"), ("2d6e6f73706c617368", "-nosplash")], \
        f"file.encoding={properties['file.encoding']}"


@pytest.mark.parametrize("args, code", [
    ((), 1),
    # The code is decided once the application's last thread has ended.
    (("linger",), 1),
    (("exit-later=5",), 5),
], ids=["alone", "a thread outlives it", "a thread calls System.exit later"])
def test_exception_out_of_main_is_printed_and_exits_as_java_does(jdk, app, settings, fixture_classes, args, code):
    run = app(settings("fixture.Throws", jdk=jdk), args)
    assert run.code == code, run.describe()
    assert "java.lang.IllegalStateException: thrown out of fixture main" in run.stderr, run.describe()
    assert "at fixture.Throws.main" in run.stderr, run.describe()
    java = subprocess.run([str(jdk.home / "bin" / "java"), "-cp", str(fixture_classes), "fixture.Throws", *args],
                          env=linux_environment(), capture_output=True, timeout=120)
    assert java.returncode == code, java.stderr


def test_non_daemon_thread_keeps_the_process_alive(jdk, app, settings, tmp_path):
    marker = tmp_path / "marker"
    run = app(settings("fixture.Lingering", jdk=jdk, vm=f"-Dmarker={marker}"))
    assert run.code == 0, run.describe()
    assert marker.exists(), "the launcher exited before the application's last non-daemon thread ended"


# main class, JVM parameters, text printed by the VM before the message (or
# None), the launcher's message line (or None)
FAILURE_CASES = {
    "unrecognised VM option": ("fixture.WriteArgs", "-Xfoo", None, "JNI exception: failed to create the Java VM."),
    "missing class": ("fixture.DoesNotExist", None, "java.lang.NoClassDefFoundError: fixture/DoesNotExist",
                      "Could not find the main class fixture/DoesNotExist."),
    "class without main": ("fixture.NoMain", None, "java.lang.NoSuchMethodError",
                           "No main method found in specified class."),
    "option the VM does not know": ("fixture.WriteArgs", "-XX:+NoSuchOption", None,
                                    "Unrecognized VM option 'NoSuchOption'"),
    "heap it cannot reserve": ("fixture.WriteArgs", "-Xmx9000000g", None, "Error occurred during initialization of VM"),
}


@pytest.mark.parametrize("case", FAILURE_CASES)
def test_launch_failures_exit_255(case, jdk, app, settings):
    main, vm, printed, message = FAILURE_CASES[case]
    run = app(settings(main, jdk=jdk, vm=vm))
    assert run.code == 255, f"{case}: {run.describe()}"
    lines = run.stderr.splitlines()
    if printed:
        assert printed in run.stderr, f"{case}: {run.describe()}"
    if message:
        assert message in lines, f"{case}: {run.describe()}"
    if printed and message:
        assert run.stderr.index(printed) < run.stderr.index(message), f"{case}: message before the exception"
    # When the VM says why it would not start, its words follow the message,
    # once.
    if vm and message != "JNI exception: failed to create the Java VM.":
        assert lines[0] == "JNI exception: failed to create the Java VM.", f"{case}: {run.describe()}"
        assert run.stderr.count(message) == 1, f"{case}: {run.describe()}"


@pytest.mark.parametrize("parameter,percent", [("-Xmx10P", 10), ("-Xmx2.5P", 25)])
def test_heap_size_as_share_of_physical_memory(parameter, percent, jdk, app, settings, tmp_path):
    report = tmp_path / "report.txt"
    run = app(settings(jdk=jdk, vm=f"-Dout={report} {parameter}"))
    assert run.code == 0, f"{parameter}: {run.describe()}"
    physical = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")
    share = int(read_report(report)[0]["maxMemory"]) * 100 / physical
    assert percent * 0.75 <= share <= percent * 1.25, f"{parameter}: max heap is {share:.1f}% of physical memory"


def test_the_command_and_the_launcher_are_named_as_java_names_them(jdk, app, settings, fixture_classes, tmp_path):
    args = ["one", "two words", ""]
    show = "-Dshow=sun.java.command,sun.java.launcher"
    report = tmp_path / "report.txt"
    run = app(settings(jdk=jdk, vm=f"-Dout={report} {show}"), args)
    assert run.code == 0, run.describe()
    by_java = tmp_path / "java.txt"
    java = subprocess.run([str(jdk.home / "bin" / "java"), f"-Dout={by_java}", show, "-cp", str(fixture_classes),
                           "fixture.WriteArgs", *args], env=linux_environment(), capture_output=True, timeout=120)
    assert java.returncode == 0, java.stderr
    properties = read_report(report)[0]
    assert properties["sun.java.command"] == read_report(by_java)[0]["sun.java.command"] == \
        "fixture.WriteArgs one two words "
    assert properties["sun.java.launcher"] == "kx-launcher"


def test_jcmd_lists_the_command(jdk, settings, tmp_path):
    jcmd = jdk.home / "bin" / "jcmd"
    if not jcmd.exists():
        pytest.skip(f"{jdk.name} has no jcmd")
    report = tmp_path / "report.txt"
    exe = install(tmp_path / "app", settings("fixture.Secondary", jdk=jdk, vm=f"-Dout={report} -Dstay=60000"))
    started = Started(exe, ["first", "second"], linux_environment())
    try:
        assert wait_for(report.exists, 60), "the application did not start"
        listed = subprocess.run([str(jcmd), "-l"], env=linux_environment(), capture_output=True, text=True,
                                timeout=120)
    finally:
        started.process.kill()
        started.wait()
    assert f"{started.process.pid} fixture.Secondary first second" in listed.stdout.splitlines(), listed.stdout
