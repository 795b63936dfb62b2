"""The startup cache of the Windows x64 launcher under Wine, with the stand-in
jvm.dll as the runtime (its release file names the version): the options a
training and a later start give the VM, the cache folder under
%LOCALAPPDATA%, an AOT cache archived in the background by the runtime's
java from the classes a start listed and taken up by the next start, and a
dynamic archive written read-only at exit, renamed, used, and removed once
stale."""

import os
import re
import shutil
import time

import pytest

from winehelpers import win_path

JRE = "Java Runtime Environment"
CLASS_LIST = "-XX:DumpLoadedClassList="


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


def test_a_training_lists_its_classes_in_the_users_local_application_data(app, local_app_data, cleanup):
    home = Home(app, "25.0.1")
    Settings(app, home)
    trace = app.folder / "trace.txt"

    outcome = app.start(env={"KX_LAUNCHER_TRACE": win_path(trace)})

    assert outcome.boxes == [] and outcome.code == 0
    options = outcome.vm_creation()["options"]
    folder = CacheFolder(app, local_app_data, options)
    cleanup.append(folder)
    assert options[0] == "-Djava.class.path=" + win_path(app.folder / "app.jar")
    assert re.fullmatch(re.escape(CLASS_LIST + folder) + r"[0-9a-f]{8}-[0-9a-f]{16}-p\d+\.classlist", options[1]), \
        options[1]
    # The runtime's exit hook, for an application that ends the process.
    assert options[2] == "exit"
    # The stand-in lists nothing: the training leaves only its job file,
    # which keeps the next starts from training again at once.
    assert [p.suffix for p in LinuxPath(app, folder).iterdir()] == [".job"]
    assert "startup cache: no cache was made" in trace.read_text(encoding="latin-1")
    assert app.start().vm_creation()["options"] == options[:1]


def test_an_aot_cache_is_created_in_the_background_and_used(app, local_app_data, fake_java, cleanup):
    home = Home(app, "25.0.1", java=fake_java)
    Settings(app, home)
    java_log = app.folder / "java.log"
    env = {"FAKE_JAVA_LOG": win_path(java_log), "JDK_JAVA_OPTIONS": "-Dleft=out"}

    # While main runs, the list appears as a runtime writes it.
    started = app.spawn(env=dict(env, STANDIN_MAIN_SLEEP_MS="4000"))
    options = Created(app)["options"]
    folder = CacheFolder(app, local_app_data, options)
    cleanup.append(folder)
    LinuxPath(app, options[1][len(CLASS_LIST):]).write_bytes(b"java/lang/Object id: 0\n")
    outcome = started.wait()
    assert outcome.boxes == [] and outcome.code == 0

    # java ran in the background with the job file: the archive's options,
    # then the start's, JDK_JAVA_OPTIONS emptied.
    deadline = time.monotonic() + 60
    while not (java_log.exists() and "done" in java_log.read_text()) and time.monotonic() < deadline:
        time.sleep(0.1)
    seen = java_log.read_text().splitlines()
    stem = options[1][len(CLASS_LIST):-len(".classlist")]
    assert seen == ["argument=-Xshare:dump", "argument=-XX:SharedClassListFile=" + stem + ".classlist",
                    "argument=-XX:SharedArchiveFile=" + stem + ".aot", "argument=-XX:+AOTClassLinking",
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
    training = outcome.vm_creation()["options"][1]
    assert training.startswith("-XX:ArchiveClassesAtExit=")
    # What is left is the new training's job file (the stand-in wrote no
    # archive).
    left = [p.name for p in LinuxPath(app, folder).iterdir()]
    assert left == [training[training.rfind("\\") + 1:-len(".jsa")] + ".job"], left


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
