"""The startup cache of the Windows x64 launcher under Wine, with the stand-in
jvm.dll as the runtime (its release file names the version): the options a
training and a later start give the VM, the cache folder under
%LOCALAPPDATA%, an AOT cache created in the background by the runtime's java
and taken up by the next start, and a dynamic archive written read-only at
exit, renamed, used, and removed once stale."""

import os
import re
import shutil
import time

import pytest

from winehelpers import win_path

JRE = "Java Runtime Environment"
AOT_CONFIGURATION = "-XX:AOTConfiguration="


def Home(app, version, base_archive=False, java=None):
    home = app.home("jre")
    (home / "release").write_text('JAVA_VERSION="%s"\n' % version)
    if base_archive:
        for name in ("classes.jsa", "classes_nocoops.jsa"):
            (home / "bin" / "client" / name).write_bytes(b"base archive")
    if java:
        shutil.copy(java, home / "bin" / "java.exe")
    return home


def Settings(app, home):
    (app.folder / "app.jar").write_bytes(b"a jar")
    app.write_settings({JRE: {"Main Class": "com.example.App", "JRE Path": win_path(home), "Startup Cache": "auto"},
                        "Class Path": {"Class Path": win_path(app.folder / "app.jar")}})


def Created(app, timeout=60):
    """The VM creation the stand-in has logged so far, waiting for it."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        created = [e for e in app.read_log() if e.get("event") == "create_java_vm"]
        if created:
            return created[0]
        time.sleep(0.1)
    raise AssertionError("the VM was never created")


def LinuxPath(app, windows):
    """The file a Windows path of the prefix's drive C: names."""
    assert windows[:3].upper() == "C:\\", windows
    return app.wine.prefix / "drive_c" / windows[3:].replace("\\", "/")


def CacheFolder(app, local_app_data, options):
    """The application's cache folder, from the path an option names; it
    must lie under %LOCALAPPDATA%."""
    path = next(o.split("=", 1)[1] for o in options if "\\kx-launcher\\" in o)
    folder = path[:path.rfind("\\") + 1]
    assert re.fullmatch(re.escape(local_app_data) + r"\\kx-launcher\\startup-cache\\tool-[0-9a-f]{16}\\", folder), \
        folder
    return folder


@pytest.fixture
def cleanup(app, local_app_data):
    """Removes the test's cache folder from the prefix afterwards."""
    folders = []
    yield folders
    for folder in folders:
        shutil.rmtree(LinuxPath(app, folder), ignore_errors=True)


def test_a_training_records_into_the_users_local_application_data(app, local_app_data, cleanup):
    home = Home(app, "25.0.1")
    Settings(app, home)
    trace = app.folder / "trace.txt"

    outcome = app.start(env={"KX_LAUNCHER_TRACE": win_path(trace)})

    assert outcome.boxes == [] and outcome.code == 0
    options = outcome.vm_creation()["options"]
    folder = CacheFolder(app, local_app_data, options)
    cleanup.append(folder)
    assert options[0] == "-Djava.class.path=" + win_path(app.folder / "app.jar")
    assert options[1] == "-XX:AOTMode=record"
    assert re.fullmatch(re.escape(AOT_CONFIGURATION + folder) + r"[0-9a-f]{8}-[0-9a-f]{16}-p\d+\.aotconf",
                        options[2]), options[2]
    # The runtime's exit hook, for an application that ends the process.
    assert options[3] == "exit"
    # The stand-in records nothing: the training leaves no file behind.
    assert list(LinuxPath(app, folder).iterdir()) == []
    assert "startup cache: no cache was made" in trace.read_text(encoding="latin-1")


def test_an_aot_cache_is_created_in_the_background_and_used(app, local_app_data, fake_java, cleanup):
    home = Home(app, "25.0.1", java=fake_java)
    Settings(app, home)
    java_log = app.folder / "java.log"
    env = {"FAKE_JAVA_LOG": win_path(java_log), "JDK_JAVA_OPTIONS": "-Dleft=out"}

    # While main runs, the record appears as a runtime would write it at exit.
    started = app.spawn(env=dict(env, STANDIN_MAIN_SLEEP_MS="4000"))
    options = Created(app)["options"]
    folder = CacheFolder(app, local_app_data, options)
    cleanup.append(folder)
    record = LinuxPath(app, options[2][len(AOT_CONFIGURATION):])
    record.write_bytes(b"recorded classes")
    outcome = started.wait()
    assert outcome.boxes == [] and outcome.code == 0

    # java ran in the background with the job file: the creation's options,
    # JDK_JAVA_OPTIONS emptied.
    deadline = time.monotonic() + 60
    while not (java_log.exists() and "done" in java_log.read_text()) and time.monotonic() < deadline:
        time.sleep(0.1)
    seen = java_log.read_text().splitlines()
    stem = options[2][len(AOT_CONFIGURATION):-len(".aotconf")]
    assert seen == ["argument=-XX:AOTMode=create", "argument=" + options[2], "argument=-XX:AOTCache=" + stem + ".aot",
                    "argument=" + options[0], "JDK_JAVA_OPTIONS=", "done"]

    # The next start gives the cache its final name, with its size, and
    # uses it; nothing of the training is left.
    for attempt in range(50):
        outcome = app.start(env=env)
        used = outcome.vm_creation()["options"]
        if len(used) == 2:
            break
        time.sleep(0.2)  # java had not quite ended
    complete = stem[:stem.rfind("-")] + "-4096.aot"
    assert used == [options[0], "-XX:AOTCache=" + complete]
    assert [p.name for p in LinuxPath(app, folder).iterdir()] == [complete[len(folder):]]


def test_a_dynamic_archive_written_read_only_is_renamed_used_and_removed_once_stale(app, local_app_data, cleanup):
    home = Home(app, "17.0.9", base_archive=True)
    Settings(app, home)

    started = app.spawn(env={"STANDIN_MAIN_SLEEP_MS": "3000"})
    options = Created(app)["options"]
    folder = CacheFolder(app, local_app_data, options)
    cleanup.append(folder)
    assert options[1].startswith("-XX:ArchiveClassesAtExit=") and options[1].endswith(".jsa")
    assert options[2] == "exit"
    # The runtime writes its archive read-only.
    archive = LinuxPath(app, options[1].split("=", 1)[1])
    archive.write_bytes(b"j" * 700)
    os.chmod(archive, 0o444)
    assert started.wait().code == 0

    outcome = app.start()
    stem = options[1].split("=", 1)[1][:-len(".jsa")]
    complete = stem[:stem.rfind("-")] + "-700.jsa"
    assert outcome.vm_creation()["options"] == [options[0], "-XX:SharedArchiveFile=" + complete]

    # A changed jar: the old archive goes, read-only or not.
    (app.folder / "app.jar").write_bytes(b"a changed jar")
    outcome = app.start()
    assert outcome.vm_creation()["options"][1].startswith("-XX:ArchiveClassesAtExit=")
    assert list(LinuxPath(app, folder).iterdir()) == []


def test_a_runtime_without_base_archives_or_the_users_own_option_gets_none(app, local_app_data):
    home = Home(app, "17.0.9")
    Settings(app, home)
    assert app.start().vm_creation()["options"] == ["-Djava.class.path=" + win_path(app.folder / "app.jar")]

    home = Home(app, "25")
    Settings(app, home)
    settings_text = app.settings_file.read_bytes().replace(b"Startup Cache=auto",
                                                           b"Startup Cache=auto\r\nVirtual Machine Parameters=-Xshare:off")
    app.settings_file.write_bytes(settings_text)
    assert app.start().vm_creation()["options"] == ["-Djava.class.path=" + win_path(app.folder / "app.jar"),
                                                    "-Xshare:off"]
