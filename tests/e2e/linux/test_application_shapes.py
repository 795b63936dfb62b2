"""Applications shaped as they are shipped, with real runtimes: a jar whose
manifest names the main class and opens a package, library jars in a lib
folder, a user's own settings file, all started from another folder."""

import shutil
import subprocess

import pytest

from e2e.harness import install, linux_environment


def jar(jdk, target, classes, entries, manifest=None):
    """Packs `entries` (paths below `classes`) into `target`."""
    command = [str(jdk.home / "bin" / "jar"), "--create", "--file", str(target)]
    if manifest is not None:
        listing = target.with_suffix(".mf")
        listing.write_text(manifest)
        command += ["--manifest", str(listing)]
    for entry in entries:
        command += ["-C", str(classes), entry]
    subprocess.run(command, check=True, capture_output=True)


def read(path):
    return dict(line.split("=", 1) for line in path.read_text(encoding="utf-8").splitlines())


def test_a_jar_with_its_manifest_and_a_lib_folder_started_from_elsewhere(jdk, fixture_classes, tmp_path):
    if not (jdk.home / "bin" / "jar").exists():
        pytest.skip(f"{jdk.name} has no jar tool")
    folder = tmp_path / "editor"
    (folder / "lib").mkdir(parents=True)
    jar(jdk, folder / "editor.jar", fixture_classes, ["fixture/Application.class"],
        "Main-Class: fixture.Application\nAdd-Opens: java.base/java.lang\n")
    jar(jdk, folder / "lib" / "b-tools.jar", fixture_classes, ["fixture/WriteArgs.class"])
    jar(jdk, folder / "lib" / "a-base.jar", fixture_classes, ["fixture/Report.class"])
    (folder / "lib" / "notes.txt").write_text("not a jar")
    exe = install(folder, {
        "Java Runtime Environment": {
            "JRE Path": str(jdk.home),
            # Written as on a java command line, with a space.
            "Virtual Machine Parameters": "-Dout=%KX_APP_HOME%/report.txt -Dmark=from-the-application "
                                          "--add-opens java.base/java.util=ALL-UNNAMED",
        },
        # ';' as on Windows: one settings file for both systems.
        "Class Path": {"Class Path": "%KX_APP_HOME%/editor.jar;%KX_APP_HOME%/lib/*"},
    }, name="editor")
    config = tmp_path / "config"
    (config / "editor").mkdir(parents=True)
    (config / "editor" / "editor.ini").write_text(
        "[Java Runtime Environment]\nVirtual Machine Parameters=-Duser.setting=from-the-user -Dmark=overridden\n")
    elsewhere = tmp_path / "somewhere-else"
    elsewhere.mkdir()

    run = subprocess.run([str(exe), "x", "y z"], cwd=elsewhere, env=linux_environment({"XDG_CONFIG_HOME": str(config)}),
                         capture_output=True, text=True, timeout=120)

    assert run.returncode == 0, run.stderr
    report = read(folder / "report.txt")
    assert report["java.class.path"] == ":".join(
        str(p) for p in (folder / "editor.jar", folder / "lib" / "a-base.jar", folder / "lib" / "b-tools.jar"))
    assert report["user.dir"] == str(elsewhere)
    # As java -jar names it: the jar, then the arguments.
    assert report["sun.java.command"] == f"{folder / 'editor.jar'} x y z"
    assert report["KX_APP_HOME"] == str(folder)
    # The user's options come after the application's: the last -Dmark wins.
    assert report["mark"] == "overridden"
    assert report["user.setting"] == "from-the-user"
    assert report["opened"] == "yes"
    assert report["library"] == "fixture.WriteArgs"


def test_a_lib_folder_without_jars_reads_nothing_from_the_current_folder(jdk, fixture_classes, tmp_path):
    # The user starts it from a folder that holds a class of the main
    # class's name: the runtime would read an empty class path as that folder.
    folder = tmp_path / "tool"
    (folder / "lib").mkdir(parents=True)
    elsewhere = tmp_path / "elsewhere"
    shutil.copytree(fixture_classes, elsewhere)
    exe = install(folder, {
        "Java Runtime Environment": {"Main Class": "fixture.WriteArgs", "JRE Path": str(jdk.home),
                                     "Virtual Machine Parameters": f"-Dout={tmp_path / 'report.txt'}",
                                     "Startup Cache": "auto"},
        "Class Path": {"Class Path": "%KX_APP_HOME%/lib/*"},
    }, name="tool")
    trace = tmp_path / "trace.txt"

    run = subprocess.run([str(exe)], cwd=elsewhere, capture_output=True, text=True, timeout=120,
                         env=linux_environment({"KX_LAUNCHER_TRACE": str(trace),
                                                "XDG_CACHE_HOME": str(tmp_path / "cache")}))

    assert run.returncode == 255, run.stderr
    assert run.stderr.endswith("Could not find the main class fixture/WriteArgs.\n"), run.stderr
    assert not (tmp_path / "report.txt").exists(), "a class of the current folder ran"
    assert "  -Djava.class.path=" + str(exe) + ".no-class-path" in trace.read_text().splitlines()
    assert "holds files" not in trace.read_text()


def test_a_manifest_naming_modules_the_runtime_lacks_starts_as_with_java_jar(jdk, fixture_classes, tmp_path):
    if not (jdk.home / "bin" / "jar").exists():
        pytest.skip(f"{jdk.name} has no jar tool")
    folder = tmp_path / "tool"
    folder.mkdir()
    report = tmp_path / "report.txt"
    # A jar made for other runtimes: a module of Oracle's Java 8 plugin, one of
    # no runtime at all, and packages of java.desktop on macOS and Windows only,
    # beside pairs every runtime has.
    jar(jdk, folder / "tool.jar", fixture_classes, ["fixture/WriteArgs.class", "fixture/Report.class"],
        "Main-Class: fixture.WriteArgs\nAdd-Exports: jdk.deploy/com.sun.deploy.config java.base/sun.nio.ch\n"
        "  java.desktop/com.apple.eawt java.desktop/sun.awt.windows\n"
        "Add-Opens: no.such.module/a.b java.base/java.lang java.desktop/com.apple.eawt java.desktop/sun.awt.X11\n")
    exe = install(folder, {"Java Runtime Environment": {"JRE Path": str(jdk.home),
                                                        "Virtual Machine Parameters": f"-Dout={report}"},
                           "Class Path": {"Class Path": "%KX_APP_HOME%/tool.jar"}}, name="tool")

    trace = tmp_path / "trace.txt"
    run = subprocess.run([str(exe)], cwd=folder, env=linux_environment({"KX_LAUNCHER_TRACE": str(trace)}),
                         capture_output=True, text=True, timeout=120)
    java = subprocess.run([str(jdk.home / "bin" / "java"), f"-Dout={report}", "-jar", str(folder / "tool.jar")],
                          cwd=folder, env=linux_environment(), capture_output=True, text=True, timeout=120)

    assert (run.returncode, run.stdout, run.stderr) == (java.returncode, java.stdout, java.stderr) == (0, "", "")
    # What the runtime has is still given.
    traced = trace.read_text(encoding="utf-8")
    for option in ("--add-opens=java.desktop/sun.awt.X11=ALL-UNNAMED", "--add-opens=java.base/java.lang=ALL-UNNAMED",
                   "--add-exports=java.base/sun.nio.ch=ALL-UNNAMED"):
        assert f"  {option}\n" in traced
    assert "manifest: java.desktop/com.apple.eawt passed over, the runtime has no such package" in traced
