# Fixtures for the startup cache on Linux: the installed runtimes that take a
# cache, the test application in a jar (runtimes archive classes of jars
# only), and an application folder with a private user cache folder per test.
import os
import subprocess
import sys
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "linux"))
from linuxlaunch import LAUNCHER, FindJdks, RunLauncher  # noqa: E402

SOURCES = Path(__file__).resolve().parents[1] / "java"


def TakesACache(jdk):
    """What the launcher asks of a runtime: an AOT cache from 24 on, a dynamic
    archive from 13 on over the default class-data archives."""
    server = jdk.home / "lib" / "server"
    return jdk.major >= 24 or (jdk.major >= 13 and (server / "classes.jsa").is_file()
                               and (server / "classes_nocoops.jsa").is_file())


CACHE_JDKS = [j for j in FindJdks() if TakesACache(j)]


def pytest_generate_tests(metafunc):
    if "jdk" in metafunc.fixturenames:
        metafunc.parametrize("jdk", CACHE_JDKS, ids=[j.name for j in CACHE_JDKS])


@pytest.fixture(scope="session")
def app_jar(tmp_path_factory):
    if not LAUNCHER.is_file():
        pytest.skip(f"{LAUNCHER} is missing: build it with scripts/build linux")
    compilers = [j for j in FindJdks() if j.has_javac and j.major >= 9]
    if not compilers:
        pytest.skip("no JDK with a javac that knows --release")
    javac = compilers[0].home / "bin" / "javac"
    folder = tmp_path_factory.mktemp("cacheapp")
    sources = [str(p) for p in SOURCES.rglob("*.java")]
    subprocess.run([str(javac), "--release", "8", "-Xlint:-options", "-d", str(folder / "classes"), *sources],
                   check=True)
    jar = folder / "cacheapp.jar"
    subprocess.run([str(javac.parent / "jar"), "--create", "--file", str(jar), "-C", str(folder / "classes"), "."],
                   check=True)
    return jar


def Running(pid):
    """Whether a process runs (an ended one may linger as a zombie until its
    new parent reaps it)."""
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return False
    return stat[stat.rfind(")") + 2:][:1] != "Z"


class CachedApp:
    """The launcher as `app` in a folder with the test application's jar, the
    startup cache on, and the user's cache folder inside the test's folder."""

    def __init__(self, folder, jar, jdk):
        self.folder = folder
        self.folder.mkdir(parents=True, exist_ok=True)
        self.jar = folder / "cacheapp.jar"
        self.jar.write_bytes(jar.read_bytes())
        self.jdk = jdk
        self.cache_home = folder / "user-cache"
        self.out = folder / "out.txt"
        self.trace = folder / "trace.txt"
        self.class_log = folder / "classes.log"
        self.java = {
            "Main Class": "cachetest.CacheApp",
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

    def run(self, *args, timeout=120):
        for stale in (self.trace, self.class_log):
            if stale.exists():
                stale.unlink()
        return RunLauncher(self.folder, "app", self.settings(), args, env=self.environment(), timeout=timeout)

    def spawn(self, *args):
        """Starts the launcher (copied and set up by an earlier run) without
        waiting for it."""
        env = {k: v for k, v in os.environ.items() if k not in ("JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS")}
        env.update(self.environment())
        return subprocess.Popen([str(self.folder / "app"), *args], cwd=self.folder, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def traced(self):
        return self.trace.read_text(errors="replace") if self.trace.exists() else ""

    def outputs(self):
        return self.out.read_text().splitlines() if self.out.exists() else []

    def loaded_from_cache(self, name="cachetest.CacheApp"):
        """Whether the runtime's class log says the class came from the
        cache ("source: shared objects file")."""
        for line in self.class_log.read_text(errors="replace").splitlines():
            if f" {name} source:" in line:
                return "shared objects file" in line
        raise AssertionError(f"{name} was not loaded:\n{self.class_log.read_text(errors='replace')}")

    def cache_files(self):
        """Every file of the application's cache folders, by name."""
        root = self.cache_home / "kx-launcher" / "startup-cache"
        return sorted(p.name for p in root.glob("*/*")) if root.is_dir() else []

    def caches(self):
        """The complete caches: a training's files carry its process id (-p)."""
        return [n for n in self.cache_files() if "-p" not in n]

    def settle(self, timeout=180):
        """Waits until no AOT cache is being created: a start creates it in
        the background with the runtime's java, whose process id it leaves
        in the training's .pid file."""
        root = self.cache_home / "kx-launcher" / "startup-cache"
        deadline = time.monotonic() + timeout
        while any(Running(int(p.read_text() or 0)) for p in root.glob("*/*.pid")):
            assert time.monotonic() < deadline, f"a cache's creation never ended: {self.cache_files()}"
            time.sleep(0.2)

    def cache_path(self, name):
        return next((self.cache_home / "kx-launcher" / "startup-cache").glob(f"*/{name}"))


@pytest.fixture
def cached(app_jar, tmp_path):
    """cached(jdk) -> a CachedApp in a fresh folder."""
    made = []

    def make(jdk, name="app"):
        app = CachedApp(tmp_path / name, app_jar, jdk)
        made.append(app)
        return app
    yield make
    # A test that made a folder read-only gives it back.
    for app in made:
        subprocess.run(["chattr", "-R", "-i", str(app.folder)], capture_output=True)
