"""The startup cache of the Windows x64 launcher under Wine, with the stand-in
jvm.dll as the runtime (its release file names the version): the options a
training and a later start give the VM, the cache folder under
%LOCALAPPDATA%, an AOT cache archived in the background by the runtime's
java from the classes a start listed and taken up by the next start, a
dynamic archive written read-only at exit, renamed, used and removed once
stale, both whether main returns or the application calls System.exit, and
the runtimes and options that get no cache."""

import os
import re
import shutil
from pathlib import Path

import pytest

from e2e.harness import MAIN_CLASS, win_path, wait_for

CLASS_LIST = "-XX:DumpLoadedClassList="
# Where Wine takes a program's %LOCALAPPDATA% from: the user's volatile
# environment overrides the variable a Unix parent gives.
VOLATILE_ENVIRONMENT = r"HKCU\Volatile Environment"

# How the application ends, the stand-in's variables for it, and the exit
# code: the teardown finishes the training when main returns, the runtime's
# exit hook when the application calls System.exit (with 0: only a start that
# ran normally trains).
ENDINGS = [
    ("main returns", {}, 0),
    ("System.exit", {"STANDIN_MAIN_EXIT": "0"}, 0),
]


@pytest.fixture(scope="session")
def fake_java(programs):
    if not programs.fake_java.is_file():
        pytest.skip("%s is missing: build with scripts/build" % programs.fake_java)
    return programs.fake_java


@pytest.fixture
def local_app_data(wine, tmp_path):
    """A %LOCALAPPDATA% of the test's own for every program it starts (a
    folder of the test), the prefix's own back afterwards: (Linux path,
    Windows path)."""
    folder = tmp_path / "local"
    folder.mkdir()
    before = wine.reg_value(VOLATILE_ENVIRONMENT, "LOCALAPPDATA")
    wine.set_reg(VOLATILE_ENVIRONMENT, "LOCALAPPDATA", win_path(folder))
    yield folder, win_path(folder)
    if before is None:
        wine.delete_reg(VOLATILE_ENVIRONMENT, "LOCALAPPDATA")
    else:
        wine.set_reg(VOLATILE_ENVIRONMENT, "LOCALAPPDATA", before)


def make_home(app, version, base_archive=False, java=None, name="jre"):
    """A fake Java home: its release file names `version` (None: no release
    file), the default class-data archives beside jvm.dll, the runtime's
    java.exe."""
    home = app.home(name)
    if version is not None:
        (home / "release").write_text('JAVA_VERSION="%s"\n' % version)
    if base_archive:
        for archive in ("classes.jsa", "classes_nocoops.jsa"):
            (home / "bin" / "client" / archive).write_bytes(b"base archive")
    if java:
        shutil.copy(java, home / "bin" / "java.exe")
    return home


def write_settings(app, home, vm=None):
    (app.folder / "app.jar").write_bytes(b"a jar")
    app.settings({"home": home, "Startup Cache": "auto", "Virtual Machine Parameters": vm},
                 class_path=win_path(app.folder / "app.jar"))


def class_path(app):
    return "-Djava.class.path=" + win_path(app.folder / "app.jar")


# What every start without arguments names in sun.java.command.
COMMAND = "-Dsun.java.command=" + MAIN_CLASS
# What a start with a cache gives before the cache's own options: the
# runtime's class-data warnings stay off the application's streams.
QUIET_17 = "-Xlog:cds*=off"
QUIET_25 = "-Xlog:cds*=off,aot*=off"


def created(app):
    """The VM's creation by the start running now, once the stand-in has logged it."""
    def logged():
        return [e for e in app.read_log() if e.get("event") == "create_java_vm"]
    creations = wait_for(logged, 60, 0.1)
    assert creations, "the VM was never created"
    return creations[0]


def linux_path(windows):
    """The file a Windows path on drive Z: names."""
    assert windows.startswith("Z:\\"), windows
    return Path(windows[2:].replace("\\", "/"))


def cache_folder(local, options):
    """The application's cache folder (Windows path), from the path an option
    names; it must lie in the user's %LOCALAPPDATA%."""
    path = next(o.split("=", 1)[1] for o in options if "\\kx-launcher\\" in o)
    folder = path[:path.rfind("\\") + 1]
    assert re.fullmatch(re.escape(local) + r"\\kx-launcher\\startup-cache\\tool-[0-9a-f]{16}\\", folder), folder
    return folder


def listing(folder):
    """The cache folder's files, but the one that names the executable."""
    return sorted(p.name for p in linux_path(folder).iterdir() if p.name != "executable")


def test_a_training_lists_its_classes_in_the_users_local_application_data(app, local_app_data):
    _, local = local_app_data
    write_settings(app, make_home(app, "25.0.1"))
    trace = app.folder / "trace.txt"

    outcome = app.start(env={"KX_LAUNCHER_TRACE": win_path(trace)})

    assert outcome.boxes == [] and outcome.code == 0, outcome.describe()
    options = outcome.vm_creation()["options"]
    folder = cache_folder(local, options)
    assert options[:3] == [class_path(app), COMMAND, QUIET_25]
    assert re.fullmatch(re.escape(CLASS_LIST + folder) + r"[0-9a-f]{8}-[0-9a-f]{16}-p\d+\.classlist", options[3]), \
        options
    assert len(options) == 4, options
    # The stand-in lists nothing: the training leaves only its mark, which
    # keeps the next starts from training again at once.
    assert [Path(name).suffix for name in listing(folder)] == [".none"]
    # The folder names its executable, for the starts of other applications
    # that look after it.
    assert (linux_path(folder) / "executable").read_text() == win_path(app.exe)
    assert "startup cache: no cache was made" in trace.read_text(errors="replace")
    assert app.start().vm_creation()["options"] == options[:2]


@pytest.mark.parametrize("ending", ENDINGS, ids=[e[0] for e in ENDINGS])
def test_an_aot_cache_is_created_in_the_background_and_used(app, local_app_data, fake_java, ending):
    _, local = local_app_data
    _, ends, code = ending
    write_settings(app, make_home(app, "25.0.1", java=fake_java))
    java_log = app.folder / "java.log"
    env = {"FAKE_JAVA_LOG": win_path(java_log), "JDK_JAVA_OPTIONS": "-Dleft=out"}

    # While main runs, the list appears as a runtime writes it.
    app.log.unlink(missing_ok=True)
    started = app.spawn(env=dict(env, STANDIN_MAIN_SLEEP_MS="4000", **ends))
    options = created(app)["options"]
    folder = cache_folder(local, options)
    linux_path(options[3][len(CLASS_LIST):]).write_bytes(b"java/lang/Object id: 0\n")
    outcome = started.wait()
    assert outcome.boxes == [] and outcome.code == code, outcome.describe()

    # java ran in the background with the job file: the archive's options,
    # then the start's, JDK_JAVA_OPTIONS emptied.
    assert wait_for(lambda: java_log.exists() and "done" in java_log.read_text(), 60), "java never ran"
    stem = options[3][len(CLASS_LIST):-len(".classlist")]
    assert java_log.read_text().splitlines() == [
        "argument=-Xshare:dump", "argument=-XX:SharedClassListFile=" + stem + ".classlist",
        "argument=-XX:SharedArchiveFile=" + stem + ".aot", "argument=-XX:+AOTClassLinking",
        "argument=" + options[0], "JDK_JAVA_OPTIONS=", "done"]

    # Once java has ended, a start gives the cache its final name, with its
    # size, and uses it; nothing of the training is left.
    def used():
        return app.start(env=env).vm_creation()["options"][2:]
    complete = stem[:stem.rfind("-")] + "-4096.aot"
    assert wait_for(used, 60) == [QUIET_25, "-XX:AOTCache=" + complete]
    assert listing(folder) == [complete[len(folder):]]


@pytest.mark.parametrize("ending", ENDINGS, ids=[e[0] for e in ENDINGS])
def test_a_dynamic_archive_written_read_only_is_renamed_used_and_removed_once_stale(app, local_app_data, ending):
    _, local = local_app_data
    _, ends, code = ending
    write_settings(app, make_home(app, "17.0.9", base_archive=True))

    app.log.unlink(missing_ok=True)
    started = app.spawn(env=dict(STANDIN_MAIN_SLEEP_MS="3000", **ends))
    options = created(app)["options"]
    folder = cache_folder(local, options)
    assert options[2] == QUIET_17, options
    assert options[3].startswith("-XX:ArchiveClassesAtExit=") and options[3].endswith(".jsa"), options
    # The runtime writes its archive read-only.
    archive = linux_path(options[3].split("=", 1)[1])
    archive.write_bytes(b"j" * 700)
    os.chmod(archive, 0o444)
    outcome = started.wait()
    assert outcome.boxes == [] and outcome.code == code, outcome.describe()

    stem = options[3].split("=", 1)[1][:-len(".jsa")]
    complete = stem[:stem.rfind("-")] + "-700.jsa"
    assert listing(folder) == [complete[len(folder):]]
    assert app.start().vm_creation()["options"] == [options[0], COMMAND, QUIET_17,
                                                    "-XX:SharedArchiveFile=" + complete]

    # A changed jar: the old archive goes, read-only or not.
    (app.folder / "app.jar").write_bytes(b"a changed jar")
    training = app.start().vm_creation()["options"][3]
    assert training.startswith("-XX:ArchiveClassesAtExit="), training
    # What is left is the new training's mark (the stand-in wrote no
    # archive).
    assert listing(folder) == [training[training.rfind("\\") + 1:-len(".jsa")] + ".none"]


# A runtime that gets no cache, or options that set class data up
# themselves: its release file's version (None: none), whether it has the
# default class-data archives, "Virtual Machine Parameters", and what the
# trace says.
NO_CACHE = [
    ("no release file", None, True, None, "the runtime's version is unknown"),
    ("11", "11.0.2", True, None, "runtimes before 13 have no dynamic class-data archive"),
    ("17 without default archives", "17.0.9", False, None,
     "the runtime has no default class-data archive to build on"),
    ("25 with the user's -Xshare:off", "25", False, "-Xshare:off",
     "the options set class data up themselves: -Xshare:off"),
    ("17 with the user's SharedArchiveFile", "17.0.9", True, "-XX:SharedArchiveFile=Z:\\own.jsa",
     "the options set class data up themselves: -XX:SharedArchiveFile=Z:\\own.jsa"),
]


@pytest.mark.parametrize("case", NO_CACHE, ids=[c[0] for c in NO_CACHE])
def test_runtimes_and_options_that_get_no_cache(app, local_app_data, case):
    folder, _ = local_app_data
    _, version, base_archive, vm, why = case
    write_settings(app, make_home(app, version, base_archive), vm)
    trace = app.folder / "trace.txt"

    outcome = app.start(env={"KX_LAUNCHER_TRACE": win_path(trace)})

    assert outcome.boxes == [] and outcome.code == 0, outcome.describe()
    assert outcome.vm_creation()["options"] == [class_path(app), COMMAND] + ([vm] if vm else [])
    assert "startup cache: none, " + why in trace.read_text(errors="replace").splitlines()
    # No cache folder was made for the user.
    assert not (folder / "kx-launcher" / "startup-cache").exists()
