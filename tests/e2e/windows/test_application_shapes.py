"""Applications shaped as they are shipped, under Wine with the stand-in: the
launcher's own folder as %KX_APP_HOME%, class-path wildcards, options written
as on a java command line, a user's own settings file, the main class from a
jar's manifest, started from another folder."""

import getpass
import shutil
import zipfile

import pytest

from e2e.harness import application_options, read_log, win_path, write_ini


def jar(path, manifest):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("META-INF/MANIFEST.MF", manifest)
        archive.writestr("org/example/Editor.class", b"\xca\xfe\xba\xbe")


def start_elsewhere(app, tmp_path):
    """A start whose current folder is not the launcher's."""
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir(exist_ok=True)
    app.log.unlink(missing_ok=True)
    launch = app.wine.launch(app.command_line(), elsewhere, dict(app.env), "ok", 30, app.log)
    app.launches.append(launch)
    return launch.wait()


@pytest.fixture
def user_settings(app):
    """The user's own settings file of tool.exe, in the prefix's %APPDATA%
    (Wine sets that variable itself), taken away afterwards."""
    folder = app.wine.prefix / "drive_c" / "users" / getpass.getuser() / "AppData" / "Roaming" / "tool"
    folder.mkdir(parents=True, exist_ok=True)
    yield folder / "tool.ini"
    shutil.rmtree(folder)


def test_paths_start_from_the_launchers_folder(app, tmp_path, user_settings):
    home = app.home("jre")
    (app.folder / "lib").mkdir()
    for name in ("b-tools.jar", "A-base.JAR", "notes.txt"):
        (app.folder / "lib" / name).write_bytes(b"PK")
    app.write_settings({
        "Java Runtime Environment": {
            "Main Class": "com.example.App",
            "JRE Path": "%KX_APP_HOME%\\jre",
            "Virtual Machine Parameters": "--add-opens java.base/java.lang=ALL-UNNAMED -Dhome=%KX_APP_HOME%",
        },
        "Class Path": {"Class Path": "%KX_APP_HOME%\\lib\\*;%KX_APP_HOME%\\classes"},
    })
    write_ini(user_settings, {"Java Runtime Environment": {"Virtual Machine Parameters": "-Xmx64m"}})

    outcome = start_elsewhere(app, tmp_path)

    assert outcome.boxes == [], outcome.describe()
    assert outcome.code == 0
    folder = win_path(app.folder)
    creations = [e for e in read_log(app.log) if e["event"] == "create_java_vm"]
    assert [application_options(c["options"]) for c in creations] == [[
        "-Djava.class.path=%s\\lib\\A-base.JAR;%s\\lib\\b-tools.jar;%s\\classes" % (folder, folder, folder),
        "-Dsun.java.command=com.example.App", "--add-opens=java.base/java.lang=ALL-UNNAMED", "-Dhome=" + folder, "-Xmx64m"]]
    assert creations[0]["env"]["KX_JVM_HOME"] == win_path(home)


def test_the_main_class_from_the_jars_manifest(app, tmp_path):
    home = app.home("jre")
    jar(app.folder / "editor.jar", "Manifest-Version: 1.0\r\nMain-Class: org.example.Editor\r\n"
                                   "Add-Exports: java.desktop/sun.awt\r\n\r\n")
    app.write_settings({"Java Runtime Environment": {"JRE Path": win_path(home)},
                        "Class Path": {"Class Path": "%KX_APP_HOME%\\editor.jar"}})

    outcome = start_elsewhere(app, tmp_path)

    assert outcome.boxes == [], outcome.describe()
    assert outcome.code == 0
    events = read_log(app.log)
    assert [e["class"] for e in events if e["event"] == "main"] == ["org/example/Editor"]
    creations = [e for e in events if e["event"] == "create_java_vm"]
    # In jar mode sun.java.command names the jar.
    assert application_options(creations[0]["options"])[1:] == [
        "-Dsun.java.command=" + win_path(app.folder / "editor.jar"), "--add-exports=java.desktop/sun.awt=ALL-UNNAMED"]
