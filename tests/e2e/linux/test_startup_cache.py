"""The startup cache with the installed runtimes: made by one
start, used by the next (as the runtime's own class log shows), also when the
application ends the process with System.exit, made anew when a jar changes,
and never in the way of a start: bad cache files, a read-only folder, two
first starts at once, the user's own -Xshare:off and a class-path folder with
classes all start the application normally. A start that dies with its
cache (killed, or its VM's fatal error) is followed by one without it that
trains, once; a cache made on another processor is not used; the folder of
an application that is gone or unused goes."""

import os
import re
import shutil
import signal
import subprocess
import time
import zipfile
from pathlib import Path

import pytest

from e2e.harness import Started, install, linux_environment, run_launcher, wait_for


def takes_a_cache(jdk):
    """What the launcher asks of a runtime: an AOT cache from 24 on, a dynamic
    archive from 13 on over the default class-data archives."""
    server = jdk.home / "lib" / "server"
    return jdk.major >= 24 or (jdk.major >= 13 and (server / "classes.jsa").is_file()
                               and (server / "classes_nocoops.jsa").is_file())


def running(pid):
    """Whether a process runs (an ended one may linger as a zombie until its
    new parent reaps it)."""
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return False
    return stat[stat.rfind(")") + 2:][:1] != "Z"


def make_read_only(folder):
    """A folder nothing can be written to, for root as well (immutable)."""
    if os.geteuid() == 0:
        if not shutil.which("chattr") or subprocess.run(["chattr", "+i", str(folder)],
                                                        capture_output=True).returncode != 0:
            pytest.skip("root cannot be kept from writing here: no immutable folders")
    else:
        folder.chmod(0o555)


@pytest.fixture(scope="session")
def cache_jar(fixture_classes, tmp_path_factory):
    """fixture.CacheApp in a jar: runtimes archive classes of jars only."""
    jar = tmp_path_factory.mktemp("cacheapp") / "cacheapp.jar"
    with zipfile.ZipFile(jar, "w") as archive:
        archive.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n\n")
        archive.write(fixture_classes / "fixture" / "CacheApp.class", "fixture/CacheApp.class")
    return jar


class CachedApp:
    """The launcher as `app` in a folder with the test application's jar, the
    startup cache on, and the user's cache folder inside the test's folder."""

    def __init__(self, folder, jar, jdk):
        self.folder = folder
        self.folder.mkdir(parents=True, exist_ok=True)
        self.jar = folder / "cacheapp.jar"
        shutil.copy(jar, self.jar)
        self.jdk = jdk
        self.cache_home = folder / "user-cache"
        self.root = self.cache_home / "kx-launcher" / "startup-cache"
        self.out = folder / "out.txt"
        self.trace = folder / "trace.txt"
        self.class_log = folder / "classes.log"
        self.java = {
            "Main Class": "fixture.CacheApp",
            "JRE Path": str(jdk.home),
            "Startup Cache": "auto",
            # The runtime's own word for where each class came from.
            "Virtual Machine Parameters": f"-Dout={self.out} -Xlog:class+load=info:file={self.class_log}",
        }
        self.class_path = str(self.jar)
        self.application = {}

    def settings(self):
        return {"Java Runtime Environment": self.java, "Class Path": {"Class Path": self.class_path},
                "Application": self.application}

    def environment(self):
        return {"XDG_CACHE_HOME": str(self.cache_home), "KX_LAUNCHER_TRACE": str(self.trace)}

    def run(self, *args):
        """One start to its end, with a fresh trace and class log."""
        for stale in (self.trace, self.class_log):
            stale.unlink(missing_ok=True)
        return run_launcher(self.folder, "app", self.settings(), args, self.environment())

    def spawn(self, *args):
        """A start in the background of the launcher that run() installed."""
        return Started(self.folder / "app", args, linux_environment(self.environment()))

    def traced(self):
        return self.trace.read_text(errors="replace") if self.trace.exists() else ""

    def outputs(self):
        return self.out.read_text().splitlines() if self.out.exists() else []

    def loaded_from_cache(self, name="fixture.CacheApp"):
        """Whether the runtime's class log says the class came from the
        cache ("source: shared objects file")."""
        log = self.class_log.read_text(errors="replace")
        for line in log.splitlines():
            if f" {name} source:" in line:
                return "shared objects file" in line
        raise AssertionError(f"{name} was not loaded:\n{log}")

    def cache_files(self):
        """Every file of the application's cache folders, by name, but the
        one that names the executable."""
        if not self.root.is_dir():
            return []
        return sorted(p.name for p in self.root.glob("*/*") if p.name != "executable")

    def caches(self):
        """The complete caches: a training's files carry its process id (-p),
        and a key's marks are .crashed or .bad."""
        return [n for n in self.cache_files() if "-p" not in n and n.endswith((".aot", ".jsa"))]

    def settle(self):
        """Waits until no AOT cache is being created: a start creates it in
        the background with the runtime's java, whose process id it leaves
        in the training's .pid file."""
        def idle():
            return not any(running(int(p.read_text() or 0)) for p in self.root.glob("*/*.pid"))
        assert wait_for(idle, 180), f"a cache's creation never ended: {self.cache_files()}"

    def cache_path(self, name):
        return next(self.root.glob(f"*/{name}"))

    def start_and_wait(self, *args):
        """A start in the background, once its main has written its line."""
        install(self.folder, self.settings(), "app")
        self.trace.unlink(missing_ok=True)
        lines = len(self.outputs())
        started = self.spawn(*args)
        assert wait_for(lambda: len(self.outputs()) > lines, 60), self.cache_files()
        return started


@pytest.fixture
def cached(jdk, cache_jar, tmp_path):
    """The test application in a fresh folder with the startup cache on, for
    each runtime that takes a cache."""
    if not takes_a_cache(jdk):
        pytest.skip(f"{jdk.name} takes no startup cache")
    app = CachedApp(tmp_path / "app", cache_jar, jdk)
    yield app
    # A test that made a folder read-only gives it back.
    if os.geteuid() == 0:
        subprocess.run(["chattr", "-R", "-i", str(app.folder)], capture_output=True)
    else:
        for folder in [app.cache_home, *app.root.glob("*")]:
            if folder.is_dir():
                folder.chmod(0o755)


def trained(app):
    """A start that trains, one that uses the cache it left; the cache's name."""
    run = app.run("first")
    assert run.code == 0, run.describe()
    assert "startup cache: this start trains" in app.traced(), app.traced()
    assert not app.loaded_from_cache()
    app.settle()
    run = app.run("second")
    assert run.code == 0, run.describe()
    assert "startup cache: used: " in app.traced(), app.traced()
    assert app.loaded_from_cache()
    assert app.outputs()[-1] == "main second | mixed mode, sharing"
    # Nothing of the training is left.
    caches = app.cache_files()
    assert len(caches) == 1 and caches == app.caches(), caches
    assert caches[0].endswith(".aot" if app.jdk.major >= 24 else ".jsa")
    assert caches[0] in app.traced()
    return caches[0]


def test_made_by_one_start_and_used_by_the_next(cached):
    trained(cached)
    if cached.jdk.major >= 24:
        # The AOT cache was created after the first start had ended, and the
        # second took it up.
        assert "startup cache: created " in cached.traced(), cached.traced()


def test_an_application_that_ends_the_process_itself(cached):
    """System.exit(0): the runtime's exit hook finishes the training, and the
    exit code is the application's (another code than 0 trains nothing)."""
    app = cached
    run = app.run("exit=0")
    assert run.code == 0, run.describe()
    assert "this start trains" in app.traced() and "exit code 0 (System.exit)" in app.traced(), app.traced()
    app.settle()
    run = app.run("exit=4")
    assert run.code == 4, run.describe()
    assert "startup cache: used: " in app.traced(), app.traced()
    assert app.loaded_from_cache()
    assert len(app.caches()) == 1 and app.cache_files() == app.caches(), app.cache_files()


def test_a_changed_jar_makes_a_new_cache(cached):
    app = cached
    old = trained(app)
    # The same classes, a jar of another time.
    stamp = app.jar.stat().st_mtime - 100
    os.utime(app.jar, (stamp, stamp))

    run = app.run("after the update")
    assert run.code == 0, run.describe()
    traced = app.traced().splitlines()
    assert any(line.startswith("startup cache: stale") for line in traced), traced
    assert any(line.startswith("startup cache: removed ") and line.endswith("/" + old) for line in traced), traced
    assert not app.loaded_from_cache()
    app.settle()
    assert app.run("again").code == 0
    assert app.loaded_from_cache()
    assert len(app.caches()) == 1 and app.caches()[0] != old, app.cache_files()


@pytest.mark.parametrize("damage", ["truncated", "garbage"])
def test_a_damaged_cache_file_starts_the_application_normally(cached, damage):
    app = cached
    cache = app.cache_path(trained(app))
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
    assert run.code == 0, run.describe()
    assert app.outputs()[-1].startswith("main damaged |")
    traced = app.traced()
    if damage == "truncated":
        assert "cut short" in traced and "this start trains" in traced, traced
    else:
        assert "refused by the runtime, removed" in traced, traced
        assert app.run("retrain").code == 0
        assert "this start trains" in app.traced(), app.traced()
    # The starts after that have a cache again.
    app.settle()
    assert app.run("healed").code == 0
    assert app.loaded_from_cache()


def test_a_read_only_cache_folder(cached):
    app = cached
    app.cache_home.mkdir()
    make_read_only(app.cache_home)
    run = app.run("read-only")
    assert run.code == 0, run.describe()
    assert app.outputs() == ["main read-only | mixed mode, sharing"]
    assert "startup cache: none, no room for it" in app.traced(), app.traced()
    assert app.cache_files() == []


def test_a_read_only_folder_still_serves_its_cache(cached):
    app = cached
    trained(app)
    make_read_only(next(app.root.iterdir()))
    assert app.run("read-only").code == 0
    assert app.loaded_from_cache()


def test_two_first_starts_at_once(cached):
    app = cached
    # Installs the launcher and writes the settings; its cache then goes.
    assert app.run("setup").code == 0
    app.settle()
    shutil.rmtree(app.cache_home)

    starts = [app.spawn("together", str(i)) for i in range(2)]
    for start in starts:
        assert start.wait().code == 0, start.describe()
    # Both ran the application (one may have left the training to the other).
    assert sorted(line.split(" |")[0] for line in app.outputs()[1:]) == ["main together 0", "main together 1"]
    app.settle()
    # Each training wrote under its own name; the next start finishes what
    # is left, uses one complete cache and removes any other.
    assert app.run("after").code == 0
    assert app.loaded_from_cache()
    assert app.cache_files() == app.caches() and len(app.caches()) == 1, app.cache_files()


def test_the_users_own_xshare_off(cached):
    app = cached
    app.java["Virtual Machine Parameters"] += " -Xshare:off"
    for attempt in ("one", "two"):
        run = app.run(attempt)
        assert run.code == 0, run.describe()
        assert app.outputs()[-1] == f"main {attempt} | mixed mode"
        assert "startup cache: none, the options set class data up themselves: -Xshare:off" in app.traced()
    assert app.cache_files() == []


def test_a_class_path_folder_with_classes_gets_no_cache(cached):
    app = cached
    classes = app.folder / "classes"
    zipfile.ZipFile(app.jar).extractall(classes)
    app.class_path = str(classes)
    run = app.run("folder")
    assert run.code == 0, run.describe()
    assert app.outputs() == ["main folder | mixed mode, sharing"]
    assert "holds files; runtimes archive classes of jars only" in app.traced()
    assert app.cache_files() == []


def test_javac_from_the_runtime_with_an_empty_class_path_folder(cached):
    """A real application: javac, from the runtime's own jdk.compiler module,
    with a placeholder folder for the class path."""
    app = cached
    if not (app.jdk.home / "bin" / "javac").is_file():
        pytest.skip("a runtime without javac")
    (app.folder / "empty").mkdir()
    (app.folder / "Hello.java").write_text("class Hello { public static void main(String[] a) {} }\n")
    app.java["Main Class"] = "com.sun.tools.javac.Main"
    app.class_path = str(app.folder / "empty")
    for attempt in range(2):
        run = app.run("-d", str(app.folder / "out"), str(app.folder / "Hello.java"))
        assert run.code == 0, run.describe()
        assert (app.folder / "out" / "Hello.class").is_file()
        shutil.rmtree(app.folder / "out")
        assert app.loaded_from_cache("com.sun.tools.javac.Main") == (attempt == 1)
        app.settle()
    assert len(app.caches()) == 1, app.cache_files()


def test_a_start_while_the_cache_is_made_runs_the_application(cached):
    """Single instance: the training start has ended, its cache may still be
    in the making (an AOT cache, in the background); a later start runs the
    application itself instead of handing its arguments to a process that has
    no VM."""
    app = cached
    app.application["Single Instance"] = "yes"
    assert app.run("trains").code == 0
    run = app.run("next")
    assert run.code == 0, run.describe()
    assert [line.split(" |")[0] for line in app.outputs()] == ["main trains", "main next"]
    app.settle()


def test_the_cache_adds_nothing_to_what_the_application_prints(jdk, fixture_classes, tmp_path):
    # Java 17 prints a class-data warning on standard output when it trains
    # on reflection's generated classes; a command-line tool's output must
    # be java's, at its first start as at the next.
    if not takes_a_cache(jdk):
        pytest.skip(f"{jdk.name} takes no startup cache")
    jar = tmp_path / "reflective.jar"
    with zipfile.ZipFile(jar, "w") as archive:
        archive.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n\n")
        for compiled in (fixture_classes / "fixture").glob("Reflective*.class"):
            archive.write(compiled, "fixture/" + compiled.name)
    java = subprocess.run([str(jdk.home / "bin" / "java"), "-cp", str(jar), "fixture.Reflective"],
                          env=linux_environment(), capture_output=True, timeout=120)
    assert java.returncode == 0 and java.stdout == b"sum 50\n", java
    app = CachedApp(tmp_path / "app", jar, jdk)
    app.java = {"Main Class": "fixture.Reflective", "JRE Path": str(jdk.home), "Startup Cache": "auto"}
    app.class_path = str(app.jar)
    for start in ("this start trains", "used: "):
        exe = install(app.folder, app.settings(), "app")
        app.trace.unlink(missing_ok=True)
        run = subprocess.run([str(exe)], cwd=app.folder, env=linux_environment(app.environment()),
                             capture_output=True, timeout=120)
        assert "startup cache: " + start in app.traced(), app.traced()
        assert (run.returncode, run.stdout, run.stderr) == (0, java.stdout, java.stderr), run
        app.settle()


@pytest.mark.parametrize("ending", ["System.exit(3)", "killed"])
def test_a_training_start_that_fails_or_is_killed_leaves_the_next_start_to_train(cached, ending):
    if ending == "killed":
        install(cached.folder, cached.settings(), "app")
        started = cached.spawn("sleep=60000")
        # Training: its job file is there, and main runs.
        assert wait_for(lambda: cached.outputs(), 60), cached.cache_files()
        assert any(n.endswith(".job") for n in cached.cache_files()), cached.cache_files()
        started.process.kill()
        started.wait()
    else:
        run = cached.run("exit=3")
        assert run.code == 3, run.describe()
        assert "startup cache: this start trains" in cached.traced(), cached.traced()
        assert "startup cache: the application did not end normally" in cached.traced(), cached.traced()
        assert cached.cache_files() == [], cached.cache_files()

    run = cached.run("next")
    assert run.code == 0, run.describe()
    assert "startup cache: this start trains" in cached.traced(), cached.traced()
    cached.settle()
    run = cached.run("then")
    assert run.code == 0, run.describe()
    assert "startup cache: used: " in cached.traced(), cached.traced()


def die(app, started, ending):
    """Ends a start that runs: SIGKILL, or SIGSEGV, which the VM takes for a
    fatal error of its own (its report, then the abort)."""
    if ending == "SIGKILL":
        started.process.kill()
        assert started.wait().code == -signal.SIGKILL
    else:
        started.process.send_signal(signal.SIGSEGV)
        code = started.wait().code
        assert code != 0, started.describe()
        assert "The application stopped unexpectedly" in started.stderr, started.describe()
        assert "startup cache: the VM crashed with " in app.traced(), app.traced()


@pytest.mark.parametrize("ending", ["SIGKILL", "fatal error"])
def test_a_start_that_dies_with_its_cache_is_followed_by_one_that_trains(cached, ending):
    app = cached
    app.java["Virtual Machine Parameters"] += " -XX:-CreateCoredumpOnCrash"
    cache = trained(app)
    started = app.start_and_wait("sleep=60000")
    assert "startup cache: used: " in app.traced(), app.traced()
    assert any(n.endswith(".use") for n in app.cache_files()), app.cache_files()
    die(app, started, ending)

    run = app.run("after")
    assert run.code == 0, run.describe()
    traced = app.traced()
    assert "startup cache: the last start with this cache did not end (" in traced, traced
    assert "this start trains" in traced, traced
    assert not app.loaded_from_cache()
    # The cache went before the VM started (17 may make one of the same
    # name again at its exit).
    assert any(line.startswith("startup cache: removed ") and line.endswith("/" + cache)
               for line in traced.splitlines()), traced
    assert any(n.endswith(".crashed") for n in app.cache_files()), app.cache_files()
    # The cache made anew serves, and a start with it that ends clears the
    # mark.
    app.settle()
    run = app.run("healed")
    assert run.code == 0, run.describe()
    assert app.loaded_from_cache()
    assert "startup cache: a start with the new cache ended normally" in app.traced(), app.traced()
    assert app.cache_files() == app.caches() and len(app.caches()) == 1, app.cache_files()


def test_a_cache_whose_starts_die_twice_is_given_up(cached):
    """The training after a start that died dies too: no cache, whatever the
    next starts do, until the application changes."""
    app = cached
    trained(app)
    die(app, app.start_and_wait("sleep=60000"), "SIGKILL")
    started = app.start_and_wait("sleep=60000")
    assert "startup cache: the last start with this cache did not end" in app.traced(), app.traced()
    die(app, started, "SIGKILL")

    for attempt in ("one", "two"):
        run = app.run(attempt)
        assert run.code == 0, run.describe()
        assert "startup cache: none, starts with this cache did not end twice: " in app.traced(), app.traced()
        assert not app.loaded_from_cache()
    assert [n for n in app.cache_files() if n.endswith(".bad")], app.cache_files()
    assert app.caches() == [], app.cache_files()

    stamp = app.jar.stat().st_mtime - 100
    os.utime(app.jar, (stamp, stamp))
    run = app.run("updated")
    assert run.code == 0, run.describe()
    assert "this start trains" in app.traced(), app.traced()
    assert not [n for n in app.cache_files() if n.endswith(".bad")], app.cache_files()


def another_processor(tmp_path):
    """This machine's /proc/cpuinfo as another processor would have it: other
    model numbers, a feature fewer. Starts see it in a mount namespace of
    their own, or the test is skipped."""
    text = Path("/proc/cpuinfo").read_text()
    if not re.search(r"^(flags|Features)\s*:", text, re.M):
        pytest.skip("this system's /proc/cpuinfo names no features")
    other = re.sub(r"^(model|CPU part)(\s*):.*$", r"\1\2: 4242", text, flags=re.M)
    other = re.sub(r"^((?:flags|Features)\s*:.*) \S+$", r"\1", other, flags=re.M)
    fake = tmp_path / "cpuinfo"
    fake.write_text(other)
    probe = subprocess.run(["unshare", "-Urm", "sh", "-c", 'mount --bind "$0" /proc/cpuinfo && cat /proc/cpuinfo',
                            str(fake)], capture_output=True, text=True)
    if probe.returncode != 0 or probe.stdout != other:
        pytest.skip(f"no mount namespace to show starts another /proc/cpuinfo: {probe.stderr.strip()}")
    return fake


def test_a_cache_made_on_another_processor_is_not_used(cached, tmp_path):
    app = cached
    fake = another_processor(tmp_path)
    exe = install(app.folder, app.settings(), "app")

    def start_elsewhere(arg):
        app.trace.unlink(missing_ok=True)
        return subprocess.run(["unshare", "-Urm", "sh", "-c", 'mount --bind "$0" /proc/cpuinfo && shift && exec "$@"',
                               str(fake), "-", str(exe), arg], cwd=app.folder,
                              env=linux_environment(app.environment()), capture_output=True, timeout=120)

    # Made and used on the other processor.
    assert start_elsewhere("there").returncode == 0
    assert "this start trains" in app.traced(), app.traced()
    app.settle()
    assert start_elsewhere("there again").returncode == 0
    assert "startup cache: used: " in app.traced(), app.traced()
    [made_there] = app.caches()

    run = app.run("here")
    assert run.code == 0, run.describe()
    traced = app.traced()
    assert "startup cache: stale (made for other files, options, runtime or processor); this start trains" in traced, \
        traced
    assert not app.loaded_from_cache()
    assert made_there not in app.cache_files(), app.cache_files()


@pytest.mark.parametrize("left", ["its executable is gone", "unused for 31 days", "installed and in use"])
def test_the_cache_folder_of_an_application_gone_or_unused_goes(cached, cache_jar, left):
    """Another application's start (its first, when its own folder is not
    there yet and the other is the only one to look at) looks after it."""
    gone = cached
    trained(gone)
    [folder] = gone.root.iterdir()
    assert (folder / "executable").read_text() == str(gone.folder / "app")
    if left == "its executable is gone":
        (gone.folder / "app").unlink()
    elif left == "unused for 31 days":
        stamp = time.time() - 31 * 24 * 60 * 60
        os.utime(folder, (stamp, stamp))

    other = CachedApp(gone.folder.parent / "other", cache_jar, gone.jdk)
    other.cache_home = gone.cache_home
    other.root = gone.root
    run = other.run("other")
    assert run.code == 0, run.describe()
    traced = other.traced()
    if left == "installed and in use":
        assert folder.is_dir() and "startup cache: removed " + str(folder) not in traced, traced
    else:
        assert not folder.exists(), traced
        said = "whose executable is gone: " + str(gone.folder / "app") if left.startswith("its") else "unused for 30 days"
        assert f"startup cache: removed {folder}, {said}" in traced, traced
    assert "this start trains" in traced, traced
    other.settle()


def test_a_start_ended_by_sigterm_did_not_die(cached):
    """SIGTERM (a service stopped, a session's end) ends a start through the
    runtime's own exit: its mark goes, and the next start uses the cache."""
    app = cached
    cache = trained(app)
    started = app.start_and_wait("sleep=60000")
    started.process.terminate()
    assert started.wait().code == 143, started.describe()
    assert app.cache_files() == [cache], app.cache_files()
    run = app.run("after")
    assert run.code == 0, run.describe()
    assert "startup cache: used: " in app.traced(), app.traced()
    assert app.loaded_from_cache()
