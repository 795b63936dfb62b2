"""Running the Linux launcher against the runtimes under /usr/lib/jvm: the
runtimes found there, an application folder with the launcher and its
settings file, runs in the foreground and in the background, and the
reports the Java fixtures (tests/java) write."""

import os
import re
import shutil
import subprocess
import tempfile
from dataclasses import dataclass
from pathlib import Path

from .environment import launcher_environment
from .files import settings_text
from .paths import LINUX_LAUNCHER as LAUNCHER
from .paths import ROOT

INSTALLED_RUNTIMES = Path("/usr/lib/jvm")


def linux_environment(extra=None, remove=()):
    """The environment of a Linux launcher under test: the one rule of
    harness.environment, a UTF-8 locale (the locale decides how the command
    line's bytes are decoded) unless `extra` sets another, then `extra`;
    the variables in `remove` are left out."""
    environment = launcher_environment({"LC_ALL": "C.UTF-8"})
    environment.update(extra or {})
    for name in remove:
        environment.pop(name, None)
    return environment


@dataclass(frozen=True)
class Jdk:
    home: Path          # as listed under /usr/lib/jvm (may be a symbolic link)
    version: str        # JAVA_VERSION of its release file
    has_javac: bool

    @property
    def name(self):
        return self.home.name

    @property
    def major(self):
        return version_key(self.version)[0]

    @property
    def real_home(self):
        return Path(os.path.realpath(self.home))


def version_key(text):
    """The numeric groups of a version text: "1.8.0_381" -> (1, 8, 0, 381)."""
    return tuple(int(n) for n in re.findall(r"\d+", text))


def release_version(release_file):
    try:
        text = release_file.read_text(encoding="utf-8", errors="replace")
    except OSError:
        return None
    match = re.search(r'^JAVA_VERSION="?([^"\n]+)"?\s*$', text, re.MULTILINE)
    return match.group(1) if match else None


def find_jdks():
    """Every runtime under /usr/lib/jvm with a release file and a server VM,
    once per real folder (symbolic links to the same runtime are dropped),
    oldest first."""
    found = {}
    if not INSTALLED_RUNTIMES.is_dir():
        return []
    for home in sorted(INSTALLED_RUNTIMES.iterdir()):
        if home.name.startswith("."):
            continue
        version = release_version(home / "release")
        if not version or not (home / "lib" / "server" / "libjvm.so").is_file():
            continue
        real = os.path.realpath(home)
        # Keep the real folder's name rather than a link's alias.
        if real in found and home.is_symlink():
            continue
        found[real] = Jdk(home, version, (home / "bin" / "javac").is_file())
    return sorted(found.values(), key=lambda j: (version_key(j.version), j.name))


def compile_java(jdks, sources, classes):
    """Compiles `sources` into the folder `classes` for Java 8, so that every
    runtime loads them, with the first JDK whose javac knows --release.
    Returns None when no JDK has one, else the completed javac."""
    compilers = [j for j in jdks if j.has_javac and j.major >= 9]
    if not compilers:
        return None
    return subprocess.run([str(compilers[0].home / "bin" / "javac"), "--release", "8", "-Xlint:-options",
                           "-d", str(classes), *[str(s) for s in sources]], capture_output=True, text=True)


def download_address():
    text = (ROOT / "resources" / "strings.h").read_text(encoding="utf-8")
    return re.search(r'#define\s+DOWNLOAD_ADDRESS\s+"([^"]*)"', text).group(1)


def profile_text(sections):
    """A settings file as a Linux user writes it, from {section: {key:
    value}}; a None value leaves the key out."""
    return settings_text(sections, "\n", spaced=True)


def install(folder, settings, name="app", settings_name=None):
    """Copies the launcher into `folder` as `name` and writes its settings
    file (`settings`: sections, the file's bytes, or None for no file).
    Returns the executable's path."""
    folder.mkdir(parents=True, exist_ok=True)
    exe = folder / name
    shutil.copy2(LAUNCHER, exe)
    if settings is not None:
        data = settings if isinstance(settings, bytes) else profile_text(settings).encode("utf-8")
        (folder / (settings_name or (Path(name).stem + ".ini"))).write_bytes(data)
    return exe


@dataclass
class Run:
    code: int
    stdout: str
    stderr: str
    folder: Path

    def describe(self):
        return f"exit code {self.code}\n--- stdout\n{self.stdout}\n--- stderr\n{self.stderr}"


def run_launcher(folder, name, settings, args=(), env=None, timeout=120, settings_name=None):
    """Installs the launcher (see install) and runs it there to its end."""
    exe = install(folder, settings, name, settings_name)
    completed = subprocess.run([str(exe), *args], cwd=folder, env=linux_environment(env), capture_output=True,
                               timeout=timeout)
    return Run(completed.returncode, completed.stdout.decode("utf-8", "replace"),
               completed.stderr.decode("utf-8", "replace"), folder)


class Started:
    """A start of the launcher running in the background, its output in files
    rather than pipes."""

    def __init__(self, exe, args, environment):
        self.out, self.err = tempfile.TemporaryFile(), tempfile.TemporaryFile()
        self.process = subprocess.Popen([str(exe), *args], cwd=exe.parent, env=environment, stdin=subprocess.DEVNULL,
                                        stdout=self.out, stderr=self.err)
        self.code, self.stdout, self.stderr = None, "", ""

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout=120):
        try:
            self.code = self.process.wait(timeout=timeout)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            for stream in (self.out, self.err):
                stream.seek(0)
            self.stdout = self.out.read().decode("utf-8", "replace")
            self.stderr = self.err.read().decode("utf-8", "replace")
            self.out.close()
            self.err.close()
        return self

    def describe(self):
        return f"exit code {self.code}\n--- stdout\n{self.stdout}\n--- stderr\n{self.stderr}"


def socket_path(folder, exe):
    """Where the first instance of `exe` listens for later starts: a hash of
    its real path, in `folder`."""
    key = 14695981039346656037
    for byte in os.fsencode(os.path.realpath(exe)):
        key = ((key ^ byte) * 1099511628211) & (2 ** 64 - 1)
    return folder / f"launcher-{key:016x}.sock"


def read_report(path):
    """The file written by fixture.Report: (properties, [(hex, text), ...])."""
    lines = path.read_bytes().decode("utf-8").split("\n")
    properties, arguments = {}, []
    index = 0
    while index < len(lines):
        key, _, value = lines[index].partition("=")
        properties[key] = value
        index += 1
        if key == "args":
            break
    for line in lines[index:index + int(properties["args"])]:
        hex_bytes, _, text = line.partition("\t")
        arguments.append((hex_bytes, text))
    return properties, arguments
