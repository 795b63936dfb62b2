"""Modular applications, jlink images and JavaFX applications with the
installed runtimes; the section "Environment" and the restart on an agreed
exit code."""

import os
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from e2e.harness import JAVA_SOURCES, linux_environment, run_launcher, wait_for

MODULAR_SOURCES = JAVA_SOURCES / "modular"
OPENJFX = Path("/usr/share/openjfx/lib")
RESTART_CODE = 75


def compiler(jdks):
    """A JDK with javac, jar and jlink that compiles modules (11 and later)."""
    for jdk in jdks:
        if jdk.major >= 11 and all((jdk.home / "bin" / tool).is_file() for tool in ("javac", "jar", "jlink")):
            return jdk
    pytest.skip("no JDK 11 or later with javac, jar and jlink")


def run_tool(*command):
    completed = subprocess.run([str(c) for c in command], capture_output=True, text=True)
    assert completed.returncode == 0, f"{command[0]} failed:\n{completed.stdout}{completed.stderr}"


def build_module(jdk, sources, folder, jar, main_class=None, module_path=None):
    """The module of `sources` compiled (for Java 11) into a modular jar."""
    classes = folder / (jar.stem + "-classes")
    javac = [jdk.home / "bin" / "javac", "--release", "11", "-d", classes]
    if module_path:
        javac += ["--module-path", module_path]
    run_tool(*javac, *sorted(sources.rglob("*.java")))
    jar.parent.mkdir(parents=True, exist_ok=True)
    run_tool(jdk.home / "bin" / "jar", "--create", "--file", jar, *(["--main-class", main_class] if main_class else []),
             "-C", classes, ".")
    return jar


@pytest.fixture(scope="session")
def modular_jar(jdks, tmp_path_factory):
    """The module "app" with fixture.modular.Main as its descriptor's main class."""
    folder = tmp_path_factory.mktemp("modular")
    return build_module(compiler(jdks), MODULAR_SOURCES / "app", folder, folder / "mods" / "app.jar",
                        "fixture.modular.Main")


def read_report(path):
    """The file fixture.modular.Main writes: (properties, arguments)."""
    lines = path.read_text(encoding="utf-8").split("\n")
    properties = {}
    while lines:
        key, _, value = lines.pop(0).partition("=")
        properties[key] = value
        if key == "args":
            return properties, lines[:int(value)]
    raise AssertionError(f"no arguments in {path}")


def module_settings(jdk, out, main="app", module_path=None, vm="", java=None, sections=None):
    settings = {
        "Java Runtime Environment": {"Main Module": main, "JRE Path": str(jdk.home) if jdk else None,
                                     "Virtual Machine Parameters": f"-Dout={out} {vm}", **(java or {})},
        "Class Path": {"Module Path": module_path},
    }
    settings.update(sections or {})
    return settings


@pytest.mark.parametrize("main, java, started", [
    ("app", {}, "fixture.modular.Main"),
    ("app/fixture.modular.Other", {}, "fixture.modular.Other"),
    ("app", {"Main Class": "fixture.modular.Other"}, "fixture.modular.Main"),
], ids=["the descriptor's main class", "module/class", "Main Class not used"])
def test_a_module_starts_from_the_module_path(jdk, modular_jar, tmp_path, main, java, started):
    if jdk.major < 11:
        pytest.skip("modules need Java 9; the test module is built for 11")
    out = tmp_path / "out.txt"
    # A folder of modules, named with a space as install folders are.
    mods = tmp_path / "My Apps" / "mods"
    mods.mkdir(parents=True)
    shutil.copy(modular_jar, mods)
    run = run_launcher(tmp_path / "app", "app", module_settings(jdk, out, main, "%KX_APP_HOME%/../My Apps/mods",
                                                               java=java), ["one", "two words"])
    assert run.code == 0, run.describe()
    properties, arguments = read_report(out)
    assert properties["module"] == "app"
    assert properties["class"] == started
    assert arguments == ["one", "two words"]


def test_a_jlink_image_beside_the_executable_needs_no_module_path(jdk, modular_jar, tmp_path):
    if jdk.major < 11 or not (jdk.home / "bin" / "jlink").is_file():
        pytest.skip("no jlink of Java 11 or later")
    folder = tmp_path / "app"
    folder.mkdir()
    run_tool(jdk.home / "bin" / "jlink", "--add-modules", "app", "--module-path", modular_jar.parent,
             "--output", folder / "jre")
    out = tmp_path / "out.txt"
    run = run_launcher(folder, "app", module_settings(None, out), ["x"])
    assert run.code == 0, run.describe()
    properties, arguments = read_report(out)
    assert properties["module"] == "app"
    assert Path(properties["java.home"]) == folder / "jre"
    assert arguments == ["x"]


def test_a_missing_module_or_main_class_is_said(jdks, modular_jar, tmp_path):
    jdk = jdks[-1]
    out = tmp_path / "out.txt"
    missing = run_launcher(tmp_path / "a", "app", module_settings(jdk, out, "nosuch", str(modular_jar)))
    assert missing.code == 255
    assert "Could not find the main module nosuch: it is neither on the module path nor in the Java runtime." \
        in missing.stderr, missing.describe()

    # A module whose descriptor names no main class.
    plain = build_module(compiler(jdks), MODULAR_SOURCES / "app", tmp_path, tmp_path / "plain" / "app.jar")
    unnamed = run_launcher(tmp_path / "b", "app", module_settings(jdk, out, "app", str(plain)))
    assert unnamed.code == 255
    assert "The module app does not name a main class: give it in \"Main Module\" as module/class." \
        in unnamed.stderr, unnamed.describe()

    wrong = run_launcher(tmp_path / "c", "app", module_settings(jdk, out, "app/fixture.modular.Nothing",
                                                                str(modular_jar)))
    assert wrong.code == 255
    assert "Could not find the main class fixture/modular/Nothing." in wrong.stderr, wrong.describe()
    assert not out.exists()


def test_environment_values_reach_the_application_and_the_options(jdk, modular_jar, tmp_path):
    if jdk.major < 11:
        pytest.skip("the test module is built for 11")
    out = tmp_path / "out.txt"
    settings = module_settings(jdk, out, module_path=str(modular_jar),
                               vm="-Denv=PLUGINS,GONE,TOOLKIT -Dshow=plugins -Dplugins=%PLUGINS%",
                               sections={"Environment": {"PLUGINS": "%KX_APP_HOME%/plugins", "GONE": "",
                                                         "toolkit": "gtk %PLUGINS%"}})
    run = run_launcher(tmp_path / "app", "app", settings, env={"GONE": "set by the user"})
    assert run.code == 0, run.describe()
    properties, _ = read_report(out)
    plugins = str(tmp_path / "app" / "plugins")
    assert properties["env.PLUGINS"] == plugins
    assert properties["env.GONE"] == "null"
    assert properties["env.TOOLKIT"] == "null"  # names are case-sensitive on Linux
    assert properties["plugins"] == plugins


def test_the_restart_exit_code_starts_the_application_again(jdks, modular_jar, tmp_path):
    jdk = jdks[-1]
    for runs, expected in ((2, 2), (100, 4)):
        out = tmp_path / f"runs-{runs}.txt"
        trace = tmp_path / f"trace-{runs}.txt"
        settings = module_settings(jdk, out, "app/fixture.modular.Restarting", str(modular_jar), vm=f"-Druns={runs}",
                                   sections={"Application": {"Restart Exit Code": str(RESTART_CODE),
                                                             "Single Instance": "yes"}})
        run = run_launcher(tmp_path / f"app-{runs}", "app", settings, ["same", "two words"],
                           env={"KX_LAUNCHER_TRACE": str(trace)})
        assert run.code == RESTART_CODE, run.describe()

        def settled():
            text = trace.read_text() if trace.exists() else ""
            return text.count("(System.exit)") >= expected and (
                "restart: not again" in text or text.count("restart: started again") == expected - 1)
        wait_for(settled, 60)
        time.sleep(1)
        lines = out.read_text().splitlines()
        assert len(lines) == expected, lines
        # The same arguments each time, and the restarts counted.
        assert all(line.startswith("run same|two words restarts=") for line in lines), lines
        assert lines[0].endswith("restarts=null")
        assert len(lines[-1].split("=")[-1].split(",")) == expected - 1
        text = trace.read_text()
        assert text.count("restart: started again") == expected - 1, text
        # Each new start was the first instance, not a hand-over.
        assert text.count("single instance: this is the first instance") == expected, text
        if runs == 100:
            assert "restart: not again, restarted too often within a minute" in text, text


# ---------------------------------------------------------------- the startup cache

def takes_a_cache(jdk):
    server = jdk.home / "lib" / "server"
    return jdk.major >= 24 or (jdk.major >= 13 and (server / "classes.jsa").is_file()
                               and (server / "classes_nocoops.jsa").is_file())


@pytest.mark.parametrize("folder_name", ["apps", "Program Files"])
def test_the_startup_cache_serves_a_module_launch(jdk, modular_jar, tmp_path, folder_name):
    if jdk.major < 11 or not takes_a_cache(jdk):
        pytest.skip(f"Java {jdk.major} takes no startup cache here")
    # Install folders have spaces in their names; so may the user's.
    folder = tmp_path / folder_name / "My App"
    mods = folder / "mods"
    mods.mkdir(parents=True)
    shutil.copy(modular_jar, mods)
    out = tmp_path / "out.txt"
    log = tmp_path / "class load.log"
    trace = tmp_path / "trace.txt"
    settings = module_settings(jdk, out, "app", "%KX_APP_HOME%/mods", vm=f"\"-Xlog:class+load=info:file={log}\"",
                               java={"Startup Cache": "auto"})
    env = {"XDG_CACHE_HOME": str(tmp_path / "user cache"), "KX_LAUNCHER_TRACE": str(trace)}

    def loaded_from_cache():
        for line in log.read_text(errors="replace").splitlines():
            if " fixture.modular.Main source:" in line:
                return "shared objects file" in line
        raise AssertionError(f"fixture.modular.Main was not loaded:\n{log.read_text()}")

    first = run_launcher(folder, "app", settings, env=env)
    assert first.code == 0, first.describe()
    assert not loaded_from_cache()
    if " " in str(folder) and jdk.major < 24:
        # Java 13 to 23 cannot archive a module path with a space: the
        # launch goes on without a cache.
        assert "startup cache: none, the module path's jar" in trace.read_text(), trace.read_text()
        return
    # From 24 on the cache is made in the background after the first start.
    cache_root = tmp_path / "user cache" / "kx-launcher" / "startup-cache"
    wait_for(lambda: any(p.suffix in (".jsa", ".aot") and "-p" not in p.name for p in cache_root.glob("*/*")), 120)
    trace.unlink()
    second = run_launcher(folder, "app", settings, env=env)
    assert second.code == 0, second.describe()
    assert "startup cache: used" in trace.read_text(), trace.read_text()
    assert loaded_from_cache(), trace.read_text()
    assert read_report(out)[0]["module"] == "app"


def test_an_exploded_module_on_the_module_path_gets_no_cache(jdk, modular_jar, tmp_path):
    if jdk.major < 11 or not takes_a_cache(jdk):
        pytest.skip(f"Java {jdk.major} takes no startup cache here")
    exploded = modular_jar.parent.parent / "app-classes"
    out = tmp_path / "out.txt"
    trace = tmp_path / "trace.txt"
    settings = module_settings(jdk, out, "app/fixture.modular.Main", str(exploded), java={"Startup Cache": "auto"})
    run = run_launcher(tmp_path / "app", "app", settings,
                       env={"XDG_CACHE_HOME": str(tmp_path / "cache"), "KX_LAUNCHER_TRACE": str(trace)})
    assert run.code == 0, run.describe()
    assert read_report(out)[0]["module"] == "app"
    assert "which is no jar; runtimes archive classes of jars only" in trace.read_text(), trace.read_text()


# ---------------------------------------------------------------- JavaFX

@pytest.fixture(scope="session")
def fx_jars(jdks, tmp_path_factory):
    """The JavaFX test applications: as a module, and as plain classes for
    the class path."""
    if not (OPENJFX / "javafx.graphics.jar").is_file():
        pytest.skip("OpenJFX is not installed (Debian package openjfx)")
    jdk = compiler(jdks)
    folder = tmp_path_factory.mktemp("fx")
    module = build_module(jdk, MODULAR_SOURCES / "fxapp", folder, folder / "mods" / "fxapp.jar",
                          module_path=OPENJFX)
    classes = folder / "plain"
    plain_sources = [s for s in sorted((MODULAR_SOURCES / "fxapp").rglob("*.java")) if s.name != "module-info.java"]
    run_tool(jdk.home / "bin" / "javac", "--release", "11", "--class-path",
             ":".join(str(j) for j in sorted(OPENJFX.glob("*.jar"))), "-d", classes, *plain_sources)
    return module, classes


def fx_runs_with_java(jdk, module, display, out):
    """Whether `java` itself shows the test application on this runtime (the
    OpenJFX of Debian 12 is 11, which finds no graphics pipeline on some
    later runtimes)."""
    completed = subprocess.run(
        [str(jdk.home / "bin" / "java"), f"-Dout={out}", "--module-path", f"{OPENJFX}:{module}",
         "-m", "fxapp/fixture.fx.NoMain"], env=linux_environment({"DISPLAY": display.name}),
        capture_output=True, text=True, timeout=120)
    ok = completed.returncode == 0 and out.is_file()
    out.unlink(missing_ok=True)
    return ok


@pytest.mark.parametrize("how", ["module path", "class path"])
@pytest.mark.parametrize("main", ["fixture.fx.NoMain", "fixture.fx.WithMain"], ids=["without main", "with main"])
def test_a_javafx_application_starts_as_java_starts_it(jdk, fx_jars, display, tmp_path, how, main):
    module, classes = fx_jars
    out = tmp_path / "out.txt"
    if jdk.major < 11 or not fx_runs_with_java(jdk, module, display, out):
        pytest.skip(f"java itself cannot show the OpenJFX test application on Java {jdk.major}")
    if how == "class path" and os.environ.get("LAUNCHER_UNDER_TEST"):
        # Seen with the sanitizer build on 17: OpenJFX taken from the class
        # path shows no window within the time limit, from the module path
        # it does; the plain build runs both.
        pytest.skip("OpenJFX from the class path under the sanitizer build")
    if how == "module path":
        settings = {
            "Java Runtime Environment": {"Main Module": f"fxapp/{main}", "JRE Path": str(jdk.home),
                                         "Virtual Machine Parameters": f"-Dout={out}"},
            "Class Path": {"Module Path": f"{OPENJFX};{module}"},
        }
    else:
        settings = {
            "Java Runtime Environment": {"Main Class": main, "JRE Path": str(jdk.home),
                                         "Virtual Machine Parameters": f"-Dout={out}"},
            "Class Path": {"Class Path": f"{classes};{OPENJFX}/*"},
        }
    run = run_launcher(tmp_path / "app", "app", settings, ["one", "two words"], env={"DISPLAY": display.name})
    assert run.code == 0, run.describe()
    report = dict(line.split("=", 1) for line in out.read_text().splitlines())
    assert report["class"] == main
    assert report["module"] == ("fxapp" if how == "module path" else "null")
    assert report["main"] == ("yes" if main.endswith("WithMain") else "no")
    assert report["args"] == "one|two words"
