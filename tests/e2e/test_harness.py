"""The harness itself, on every host: the host's variables that the
launcher, the runtime or the stand-in read never reach a start, while what a
test sets does; Windows programs run in the Western code page whatever the
host's locale; and Wine of either architecture runs a console program with
its arguments and returns its exit code."""

import shutil
import subprocess

import pytest

from e2e.harness import (LINUX_LAUNCHER, MINUS_ONE_UNIX, Programs, download_address, is_host_only,
                         launcher_environment, run_launcher)

# A sample of each kind the rule covers, and variables it must leave alone.
HOST_ONLY = ["JAVA_HOME", "KX_LAUNCHER_TRACE", "KX_JVM_HOME", "STANDIN_LOG", "STANDIN_MAIN_THROWS",
             "JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS", "CLASSPATH"]
KEPT = ["PATH", "HOME", "ASAN_OPTIONS", "XDG_RUNTIME_DIR", "JAVA_HOMES", "MY_STANDIN_LOG"]


def test_the_rule_names_the_host_only_variables():
    assert [n for n in HOST_ONLY if not is_host_only(n)] == []
    assert [n for n in KEPT if is_host_only(n)] == []


def fake_runtime(home):
    """A runtime of version 99 whose JVM library is no library: a start that
    takes it fails with "Failed to load Java VM library"."""
    (home / "lib" / "server").mkdir(parents=True)
    (home / "lib" / "libjava.so").write_bytes(b"marker")
    (home / "lib" / "server" / "libjvm.so").write_bytes(b"this is no library\n")
    (home / "release").write_text('JAVA_VERSION="99.0.1"\n')
    return home


# Where JAVA_HOME and KX_LAUNCHER_TRACE are set, and whether the launcher
# must see them.
LINUX_CASES = [("set on the host", False), ("given by the test", True)]


@pytest.mark.parametrize("where,seen", LINUX_CASES, ids=[c[0] for c in LINUX_CASES])
def test_host_variables_do_not_reach_the_linux_launcher(tmp_path, monkeypatch, where, seen):
    if not LINUX_LAUNCHER.is_file():
        pytest.skip(f"{LINUX_LAUNCHER} is missing: build it with scripts/build linux")
    home, trace = fake_runtime(tmp_path / "runtime"), tmp_path / "trace.txt"
    variables = {"JAVA_HOME": str(home), "KX_LAUNCHER_TRACE": str(trace)}
    if not seen:
        for name, value in variables.items():
            monkeypatch.setenv(name, value)
    # Minimum Version 99: no installed runtime qualifies, only JAVA_HOME's.
    settings = {"Java Runtime Environment": {"Main Class": "fixture.WriteArgs", "Minimum Version": "99"},
                "Class Path": {"Class Path": "none"}}

    run = run_launcher(tmp_path / "app", "app", settings, env=variables if seen else None)

    assert run.code == MINUS_ONE_UNIX, run.describe()
    loaded = "Failed to load Java VM library: %s" % (home / "lib" / "server" / "libjvm.so")
    assert (loaded in run.stderr) == seen, run.describe()
    assert (download_address() in run.stderr) == (not seen), run.describe()
    assert trace.exists() == seen


@pytest.fixture(params=["x64", "x86"])
def any_wine(request):
    """Each Wine session in turn: 64-bit, then the emulated 32-bit one."""
    if request.param == "x64":
        missing = Programs("x64").missing()
        if missing:
            pytest.skip("not built (scripts/build): " + ", ".join(missing))
        return request.getfixturevalue("wine")
    return request.getfixturevalue("wine32")


def test_host_variables_do_not_reach_windows_programs(any_wine, monkeypatch):
    for name in HOST_ONLY:
        monkeypatch.setenv(name, "from the host")
    monkeypatch.setenv("LAUNCHER_HARNESS_KEPT", "kept")

    seen = {name: any_wine.robot_env(name) for name in HOST_ONLY + ["LAUNCHER_HARNESS_KEPT"]}

    assert seen == dict({name: None for name in HOST_ONLY}, LAUNCHER_HARNESS_KEPT="kept")
    # What a test sets reaches the program.
    assert any_wine.robot_env("JAVA_HOME", env={"JAVA_HOME": "C:\\given"}) == "C:\\given"


COMPILERS = {"x64": "x86_64-w64-mingw32-gcc", "x86": "i686-w64-mingw32-gcc"}


def console_program(wine, folder, name, source):
    """A console program of `wine`'s architecture built from C `source`."""
    (folder / (name + ".c")).write_text(source)
    exe = folder / (name + ".exe")
    subprocess.run([COMPILERS[wine.arch], "-O2", "-static", "-o", str(exe), str(folder / (name + ".c"))], check=True)
    return exe


@pytest.fixture(scope="session")
def greek_locale(tmp_path_factory):
    """The environment of the Greek locale el_GR.UTF-8 (Windows code page
    1253), generated into a private folder so that the machine's own locales
    do not matter."""
    localedef = shutil.which("localedef")
    if not localedef:
        pytest.skip("localedef is not installed (package locales / libc-bin)")
    folder = tmp_path_factory.mktemp("locales")
    name = "el_GR.UTF-8"
    made = subprocess.run([localedef, "-i", "el_GR", "-f", "UTF-8", str(folder / name)], capture_output=True,
                          text=True)
    env = {"LOCPATH": str(folder), "LC_ALL": name, "LANG": name}
    check = subprocess.run(["locale", "-k", "LC_IDENTIFICATION"], env=dict(launcher_environment(), **env),
                           capture_output=True, text=True)
    if 'territory="Greece"' not in check.stdout:
        pytest.skip(f"could not generate {name}: {made.stderr.strip() or check.stderr.strip()}")
    return env


def test_windows_programs_run_in_the_western_code_page(any_wine, tmp_path, monkeypatch, greek_locale):
    """The host's locale does not reach a Windows program: it runs with the
    ANSI code page 1252 that the tests' bytes are written in. A locale that
    a test sets does reach it."""
    exe = console_program(any_wine, tmp_path, "acp", '#include <windows.h>\n#include <stdio.h>\n'
                          'int main(void) { printf("%u\\n", GetACP()); return 0; }\n')
    for name, value in greek_locale.items():
        monkeypatch.setenv(name, value)
    monkeypatch.setenv("LANGUAGE", "el")

    def code_page(env=None):
        result = any_wine.run([exe], env=env, cwd=tmp_path)
        assert result.returncode == 0, result.stderr.decode(errors="replace")[-600:]
        return result.stdout.decode("latin-1").strip()

    assert code_page() == "1252"
    assert code_page(env=greek_locale) == "1253"


def test_console_program_gets_its_arguments_and_exit_code(any_wine, tmp_path):
    """A console program sees the arguments as given, and its exit code -1
    comes back as Wine's exit status."""
    exe = console_program(any_wine, tmp_path, "echo", '#include <stdio.h>\n'
                          'int main(int argc, char **argv) {\n'
                          '    for (int i = 1; i < argc; ++i) printf("[%s]\\n", argv[i]);\n'
                          '    return -1;\n'
                          '}\n')
    args = ["one", "two words", "", "tab\there"]
    result = any_wine.run([exe] + args, cwd=tmp_path)
    lines = result.stdout.decode("latin-1").replace("\r", "").splitlines()
    assert lines == ["[%s]" % a for a in args], result.stderr.decode(errors="replace")[-600:]
    assert result.returncode == MINUS_ONE_UNIX  # -1, cut to the 8 bits a Linux exit status holds
