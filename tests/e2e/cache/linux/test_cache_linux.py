"""The startup cache with the real runtimes under /usr/lib/jvm: made by one
start, used by the next (as the runtime's own class log shows), made anew when
a jar changes, and never in the way of a start: bad cache files, a read-only
folder, two first starts at once and the user's own -Xshare:off all start the
application normally."""

import os
import shutil
import subprocess
import zipfile

import pytest


def MakeReadOnly(folder):
    """A folder nothing can be written to, for root as well (immutable)."""
    if os.geteuid() == 0:
        if not shutil.which("chattr") or subprocess.run(["chattr", "+i", str(folder)]).returncode != 0:
            pytest.skip("root cannot be kept from writing here: no immutable folders")
    else:
        folder.chmod(0o555)


def Trained(app, jdk):
    """A start that trains, one that uses the cache it left, and the cache."""
    run = app.run("first")
    assert run.code == 0, run.Describe()
    assert "startup cache: this start trains" in app.traced(), app.traced()
    assert not app.loaded_from_cache()
    app.settle()
    run = app.run("second")
    assert run.code == 0, run.Describe()
    assert "startup cache: used: " in app.traced(), app.traced()
    assert app.loaded_from_cache()
    assert app.outputs()[-1] == "main second | mixed mode, sharing"
    # Nothing of the training is left.
    caches = app.cache_files()
    assert len(caches) == 1 and caches == app.caches(), caches
    assert caches[0].endswith(".aot" if jdk.major >= 24 else ".jsa")
    assert caches[0] in app.traced()
    return caches[0]


def test_made_by_one_start_and_used_by_the_next(jdk, cached):
    app = cached(jdk)
    Trained(app, jdk)
    if jdk.major >= 24:
        # The AOT cache was created after the first start had ended.
        assert "startup cache: created " in app.traced()


def test_an_application_that_ends_the_process_itself(jdk, cached):
    """System.exit: the runtime's exit hook finishes the training, and the
    exit code is the application's."""
    app = cached(jdk)
    assert app.run("exit=3").code == 3
    app.settle()
    assert app.run("exit=4").code == 4
    assert app.loaded_from_cache()


def test_a_changed_jar_makes_a_new_cache(jdk, cached):
    app = cached(jdk)
    old = Trained(app, jdk)
    # The same classes, a jar of another time.
    stamp = app.jar.stat().st_mtime - 100
    os.utime(app.jar, (stamp, stamp))

    run = app.run("after the update")
    assert run.code == 0, run.Describe()
    assert "stale" in app.traced() and f"removed " in app.traced(), app.traced()
    assert not app.loaded_from_cache()
    app.settle()
    assert app.run("again").code == 0
    assert app.loaded_from_cache()
    assert len(app.caches()) == 1 and app.caches()[0] != old, app.cache_files()


@pytest.mark.parametrize("damage", ["truncated", "garbage"])
def test_a_damaged_cache_file_starts_the_application_normally(jdk, cached, damage):
    app = cached(jdk)
    cache = app.cache_path(Trained(app, jdk))
    size = cache.stat().st_size
    os.chmod(cache, 0o644)
    if damage == "truncated":
        # 17 crashes on an archive cut short (SIGBUS) when it is handed one.
        with open(cache, "r+b") as f:
            f.truncate(size // 2)
    else:
        # Garbage of the very size: the name cannot tell, the runtime does.
        cache.write_bytes(os.urandom(size))

    run = app.run("damaged")
    assert run.code == 0, run.Describe()
    assert app.outputs()[-1].startswith("main damaged |")
    traced = app.traced()
    if damage == "truncated":
        assert "cut short" in traced and "this start trains" in traced, traced
    else:
        assert "refused by the runtime, removed" in traced, traced
        assert app.run("retrain").code == 0
    # The starts after that have a cache again.
    app.settle()
    assert app.run("healed").code == 0
    assert app.loaded_from_cache()


def test_a_read_only_cache_folder(jdk, cached):
    app = cached(jdk)
    app.cache_home.mkdir()
    MakeReadOnly(app.cache_home)
    run = app.run("read-only")
    assert run.code == 0, run.Describe()
    assert app.outputs() == ["main read-only | mixed mode, sharing"]
    assert "startup cache: none, no room for it" in app.traced(), app.traced()
    assert app.cache_files() == []


def test_a_read_only_folder_still_serves_its_cache(jdk, cached):
    app = cached(jdk)
    Trained(app, jdk)
    MakeReadOnly(next((app.cache_home / "kx-launcher" / "startup-cache").iterdir()))
    assert app.run("read-only").code == 0
    assert app.loaded_from_cache()


def test_two_first_starts_at_once(jdk, cached):
    app = cached(jdk)
    # Copies the launcher and writes the settings; its folder is then empty.
    assert app.run("setup").code == 0
    app.settle()
    shutil.rmtree(app.cache_home)

    starts = [app.spawn("together", str(i)) for i in range(2)]
    for start in starts:
        out, err = start.communicate(timeout=120)
        assert start.returncode == 0, err.decode(errors="replace")
    # Both ran the application (one may have left the training to the other).
    assert sorted(line.split(" |")[0] for line in app.outputs()[1:]) == ["main together 0", "main together 1"]
    app.settle()
    # Each training wrote under its own name; the next start finishes what
    # is left, uses one complete cache and removes any other.
    assert app.run("after").code == 0
    assert app.loaded_from_cache()
    assert app.cache_files() == app.caches() and len(app.caches()) == 1, app.cache_files()


def test_the_users_own_xshare_off(jdk, cached):
    app = cached(jdk)
    app.java["Virtual Machine Parameters"] += " -Xshare:off"
    for attempt in ("one", "two"):
        run = app.run(attempt)
        assert run.code == 0, run.Describe()
        assert app.outputs()[-1] == f"main {attempt} | mixed mode"
        assert "startup cache: none, the options set class data up themselves: -Xshare:off" in app.traced()
    assert app.cache_files() == []


def test_a_class_path_folder_with_classes_gets_no_cache(jdk, cached, app_jar):
    app = cached(jdk)
    classes = app.folder / "classes"
    zipfile.ZipFile(app.jar).extractall(classes)
    app.class_path = str(classes)
    run = app.run("folder")
    assert run.code == 0, run.Describe()
    assert app.outputs() == ["main folder | mixed mode, sharing"]
    assert "holds files; runtimes archive classes of jars only" in app.traced()
    assert app.cache_files() == []


def test_javac_from_the_runtime_with_an_empty_class_path_folder(jdk, cached):
    """A real application: javac, from the runtime's own jdk.compiler module,
    with a placeholder folder for the class path."""
    if not (jdk.home / "bin" / "javac").is_file():
        pytest.skip("a runtime without javac")
    app = cached(jdk)
    (app.folder / "empty").mkdir()
    (app.folder / "Hello.java").write_text("class Hello { public static void main(String[] a) {} }\n")
    app.java["Main Class"] = "com.sun.tools.javac.Main"
    app.class_path = str(app.folder / "empty")
    for attempt in range(2):
        run = app.run("-d", str(app.folder / "out"), str(app.folder / "Hello.java"))
        assert run.code == 0, run.Describe()
        assert (app.folder / "out" / "Hello.class").is_file()
        shutil.rmtree(app.folder / "out")
        assert app.loaded_from_cache("com.sun.tools.javac.Main") == (attempt == 1)
        app.settle()
    assert len(app.caches()) == 1, app.cache_files()


def test_a_start_while_the_cache_is_made_runs_the_application(jdk, cached):
    """Single instance: the training start has ended, its cache may still be
    in the making (an AOT cache, in the background); a later start runs the
    application itself instead of handing its arguments to a process that has
    no VM."""
    app = cached(jdk)
    app.application["Single Instance"] = "yes"
    assert app.run("trains").code == 0
    run = app.run("next")
    assert run.code == 0, run.Describe()
    assert [line.split(" |")[0] for line in app.outputs()] == ["main trains", "main next"]
    app.settle()
