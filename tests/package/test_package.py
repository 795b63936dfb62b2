"""The release archive that scripts/package writes: its name from the file
VERSION, every entry in its place with its Unix mode, the executables the
ones the build made and passing their PE checks; in a small copy of the tree,
what the script does when something is missing, the build fails or VERSION
changed since; and the Windows executables signed with a certificate made
here, with and without a timestamp."""

import os
import shutil
import socket
import stat
import subprocess
import sys
import zipfile
from pathlib import Path

import pefile
import pytest

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
PACKAGE = ROOT / "scripts" / "package"
sys.path.insert(0, str(ROOT / "tests" / "pe"))
sys.path.insert(0, str(HERE))
import check_pe  # noqa: E402
import codesigning  # noqa: E402

# Entry below the archive's folder, the file of the build it must equal, for
# a launcher its architecture and subsystem, and the Unix mode it is stored
# with.
LAYOUT = [
    ("README.md", ROOT / "README.md", None, 0o644),
    ("hello.ini", ROOT / "example" / "hello.ini", None, 0o644),
    ("brand.exe", ROOT / "build" / "win64" / "tools" / "brand" / "brand.exe", None, 0o755),
    ("windows-x64/launcher.exe", ROOT / "build" / "win64" / "launcher.exe", ("x64", "gui"), 0o755),
    ("windows-x64/launcher-console.exe", ROOT / "build" / "win64" / "launcher-console.exe", ("x64", "console"), 0o755),
    ("windows-x86/launcher.exe", ROOT / "build" / "win32" / "launcher.exe", ("x86", "gui"), 0o755),
    ("windows-x86/launcher-console.exe", ROOT / "build" / "win32" / "launcher-console.exe", ("x86", "console"), 0o755),
    ("linux-x64/launcher", ROOT / "build" / "linux" / "launcher", None, 0o755),
    ("linux-x64/brand", ROOT / "build" / "linux" / "tools" / "brand" / "brand", None, 0o755),
]
WINDOWS_EXECUTABLES = [entry for entry, _, _, _ in LAYOUT if entry.endswith(".exe")]
# Where the script takes each entry from.
SOURCES = {
    "README.md": "README.md",
    "hello.ini": "example/hello.ini",
    "brand.exe": "dist/windows-x64/brand.exe",
    "windows-x64/launcher.exe": "dist/windows-x64/launcher.exe",
    "windows-x64/launcher-console.exe": "dist/windows-x64/launcher-console.exe",
    "windows-x86/launcher.exe": "dist/windows-x86/launcher.exe",
    "windows-x86/launcher-console.exe": "dist/windows-x86/launcher-console.exe",
    "linux-x64/launcher": "dist/linux-x64/launcher",
    "linux-x64/brand": "dist/linux-x64/brand",
}


def version_text():
    return (ROOT / "VERSION").read_text().splitlines()[0].strip()


def version_numbers(text):
    numbers = [int(part) for part in text.split(".")]
    return tuple(numbers + [0] * (4 - len(numbers)))


@pytest.fixture(scope="module")
def built():
    missing = [str(source) for _, source, _, _ in LAYOUT if not source.is_file()]
    missing += [path for path in SOURCES.values() if not (ROOT / path).is_file()]
    if missing:
        pytest.skip("not built (scripts/build): " + ", ".join(missing))


def check_archive(archive, folder, unpacked, version):
    """The archive's entries in order with their modes, unpacked by unzip as a
    user would, each equal to the build's file (a signed Windows executable:
    the build's file with a signature added) and executable where it must be;
    the launchers pass their PE checks. Returns the unpacked folder."""
    with zipfile.ZipFile(archive) as zipped:
        assert zipped.testzip() is None
        assert [(info.filename, info.external_attr >> 16) for info in zipped.infolist()] == \
            [(f"{folder}/{entry}", stat.S_IFREG | mode) for entry, _, _, mode in LAYOUT]
    run = subprocess.run(["unzip", "-q", str(archive), "-d", str(unpacked)], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    signed = []
    for entry, source, launcher, mode in LAYOUT:
        path = unpacked / folder / entry
        data = path.read_bytes()
        if data != source.read_bytes():
            assert entry in WINDOWS_EXECUTABLES and codesigning.is_signed_copy(data, source.read_bytes()), \
                f"{entry} is not {source.relative_to(ROOT)}"
            signed.append(entry)
        assert stat.S_IMODE(path.stat().st_mode) & 0o111 == mode & 0o111, f"{entry}: {oct(path.stat().st_mode)}"
        if launcher:
            arch, subsystem = launcher
            failed = {result.name: result.problems
                      for result in check_pe.run_checks(path, arch, subsystem=subsystem,
                                                        version=version_numbers(version)) if not result.passed}
            assert failed == {}, entry
    with pefile.PE(str(unpacked / folder / "brand.exe")) as pe:
        assert (pe.FILE_HEADER.Machine, pe.OPTIONAL_HEADER.Subsystem) == (0x8664, 3), "brand.exe: an x64 console tool"
    return signed


def test_the_release_archive_holds_the_built_programs(built, tmp_path):
    version = version_text()
    run = subprocess.run([str(PACKAGE)], cwd=ROOT, capture_output=True, text=True, timeout=1800)
    assert run.returncode == 0, run.stderr

    archive = ROOT / "dist" / f"java-launcher-{version}.zip"
    assert run.stdout.splitlines()[0] == str(archive.relative_to(ROOT))
    assert check_archive(archive, f"java-launcher-{version}", tmp_path, version) == [], "signed without a certificate"
    # The Linux programs run as unpacked.
    brand = subprocess.run([str(tmp_path / f"java-launcher-{version}" / "linux-x64" / "brand")], capture_output=True,
                           text=True)
    assert brand.returncode == 2 and "INPUT and OUTPUT are needed" in brand.stderr, brand.stderr


# ---------------------------------------------------------------- a copy of the tree

FAKE_BUILD = """#!/bin/sh
# Records its arguments; {action}
echo "$*" >> "{calls}"
{command}
"""


def make_tree(root, version, missing, build):
    """scripts/package in a tree of its own: VERSION holding `version`, the
    README, the example settings and dist/ as the real build left them, but
    without the entries `missing`; scripts/build puts them back (build
    "restores") or fails (build "fails")."""
    (root / "scripts").mkdir(parents=True)
    shutil.copy(PACKAGE, root / "scripts" / "package")
    (root / "VERSION").write_text(version + "\n")
    stash = root / "stash"
    for entry, _, _, _ in LAYOUT:
        source, target = ROOT / SOURCES[entry], root / SOURCES[entry]
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(source, target)
        if entry in missing:
            (stash / SOURCES[entry]).parent.mkdir(parents=True, exist_ok=True)
            target.replace(stash / SOURCES[entry])
    command = {"restores": 'cp -r "%s/dist" "%s"' % (stash, root), "fails": "exit 3"}[build]
    script = root / "scripts" / "build"
    script.write_text(FAKE_BUILD.format(action=build, calls=root / "build-calls", command=command))
    script.chmod(0o755)
    return root


PACKAGING = [
    # name, VERSION, entries missing, what scripts/build does, exit code, archive name, text on standard error
    ("everything built: no build", "{version}", [], "fails", 0, "java-launcher-{version}.zip", ""),
    ("the same numbers spelt out in four parts", "{four}", [], "fails", 0, "java-launcher-{four}.zip", ""),
    ("a launcher missing: built first", "{version}", ["windows-x86/launcher-console.exe"], "restores", 0,
     "java-launcher-{version}.zip", ""),
    ("the Linux launcher missing: the Linux build", "{version}", ["linux-x64/launcher"], "restores", 0,
     "java-launcher-{version}.zip", ""),
    ("files of both systems missing: the whole build", "{version}", ["linux-x64/brand", "brand.exe"], "restores", 0,
     "java-launcher-{version}.zip", ""),
    ("the build fails", "{version}", ["brand.exe"], "fails", 1, None,
     "package: scripts/build windows failed with exit code 3"),
    ("built before VERSION changed", "{next}", [], "fails", 1, None,
     "package: dist/windows-x64/launcher.exe carries {four}, but VERSION says {next}.0: run scripts/build"),
    ("VERSION holds no version", "1.2.0-beta", [], "fails", 1, None, "which is no version"),
    ("VERSION with a part too large", "1.70000", [], "fails", 1, None, "which is no version"),
]


@pytest.mark.parametrize("name,version,missing,build,code,archive,stderr", PACKAGING, ids=[c[0] for c in PACKAGING])
def test_packaging_in_a_copy_of_the_tree(built, tmp_path, name, version, missing, build, code, archive, stderr):
    numbers = version_numbers(version_text())
    spellings = {"version": version_text(), "four": ".".join(str(n) for n in numbers),
                 "next": "%d.%d.%d" % (numbers[0] + 1, numbers[1], numbers[2])}
    root = make_tree(tmp_path / "tree", version.format(**spellings), missing, build)

    run = subprocess.run([str(root / "scripts" / "package")], cwd=root, capture_output=True, text=True, timeout=300)

    assert run.returncode == code, run.stderr
    assert stderr.format(**spellings) in run.stderr
    calls = (root / "build-calls").read_text().splitlines() if (root / "build-calls").exists() else []
    systems = {"linux" if entry.startswith("linux-") else "windows" for entry in missing}
    assert calls == ([systems.pop() if len(systems) == 1 else "all"] if missing else [])
    written = sorted(p.name for p in (root / "dist").glob("*.zip*"))
    assert written == ([archive.format(**spellings)] if archive else [])
    if archive:
        with zipfile.ZipFile(root / "dist" / archive.format(**spellings)) as zipped:
            folder = archive.format(**spellings)[:-len(".zip")]
            assert zipped.namelist() == [f"{folder}/{entry}" for entry, _, _, _ in LAYOUT]


# ---------------------------------------------------------------- signing

@pytest.fixture(scope="module")
def signing(tmp_path_factory):
    """A code-signing certificate and a timestamping authority made here."""
    missing = codesigning.missing_tools()
    if missing:
        pytest.skip(f"{', '.join(missing)} not installed (scripts/setup)")
    folder = tmp_path_factory.mktemp("signing")
    authority = codesigning.TimestampAuthority(folder / "tsa")
    yield codesigning.make_certificate(folder, "release"), authority
    authority.close()


def closed_port():
    """A loopback port that nothing listens on."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


SIGNING = [
    # name, options, PACKAGE_SIGN_PASSWORD, exit code, text on standard error, whether timestamped
    ("PEM certificate and key, no timestamp", ["--sign-cert", "{cert}", "--sign-key", "{key}"], None, 0,
     "package: signing without --timestamp: the signatures stop being valid when the certificate expires", False),
    ("PKCS#12 file with its password, timestamped", ["--sign-pkcs12", "{pkcs12}", "--timestamp", "{tsa}"],
     "{password}", 0, "", True),
    ("PKCS#12 file with a wrong password", ["--sign-pkcs12", "{pkcs12}"], "not the password", 1,
     "package: osslsigncode could not sign dist/windows-x64/brand.exe: Failed to parse PKCS#12 file", None),
    ("timestamping service unreachable", ["--sign-cert", "{cert}", "--sign-key", "{key}", "--timestamp", "{nobody}"],
     None, 1, "RFC 3161 timestamping failed", None),
    ("certificate file missing", ["--sign-cert", "{folder}/none.pem", "--sign-key", "{key}"], None, 1,
     "none.pem: no such file", None),
    ("key without certificate", ["--sign-key", "{key}"], None, 2, "--sign-cert and --sign-key go together", None),
    ("PKCS#12 file and a key", ["--sign-pkcs12", "{pkcs12}", "--sign-key", "{key}"], None, 2,
     "--sign-pkcs12 holds the certificate and key", None),
    ("timestamp without a certificate", ["--timestamp", "{tsa}"], None, 2, "--timestamp needs a certificate", None),
]


@pytest.mark.parametrize("name,options,password,code,stderr,timestamped", SIGNING, ids=[c[0] for c in SIGNING])
def test_signing_the_windows_executables(built, signing, tmp_path, name, options, password, code, stderr,
                                         timestamped):
    certificate, authority = signing
    version = version_text()
    root = make_tree(tmp_path / "tree", version, [], "fails")
    dist_before = {path: path.read_bytes() for path in (root / "dist").rglob("*") if path.is_file()}
    fill = {"cert": certificate.cert, "key": certificate.key, "pkcs12": certificate.pkcs12, "tsa": authority.url,
            "password": certificate.password, "folder": tmp_path, "nobody": f"http://127.0.0.1:{closed_port()}/"}
    env = {name: value for name, value in os.environ.items() if name != "PACKAGE_SIGN_PASSWORD"}
    if password is not None:
        env["PACKAGE_SIGN_PASSWORD"] = password.format(**fill)
    requests = authority.requests

    run = subprocess.run([str(root / "scripts" / "package")] + [o.format(**fill) for o in options], cwd=root, env=env,
                         capture_output=True, text=True, timeout=600)

    assert run.returncode == code, run.stderr
    assert stderr in run.stderr
    # dist/ keeps the unsigned build, and nothing of the signing is left in it.
    archive = root / "dist" / f"java-launcher-{version}.zip"
    after = {path: path.read_bytes() for path in (root / "dist").rglob("*") if path.is_file() and path != archive}
    assert after == dist_before
    if code != 0:
        assert not archive.exists()
        return
    signed = check_archive(archive, f"java-launcher-{version}", tmp_path / "unpacked", version)
    assert signed == WINDOWS_EXECUTABLES
    for entry in signed:
        verified = codesigning.verify(tmp_path / "unpacked" / f"java-launcher-{version}" / entry, certificate,
                                      authority if timestamped else None)
        assert verified.ok, f"{entry}: {verified.output}"
        assert verified.timestamped == timestamped, f"{entry}: {verified.output}"
    assert authority.requests - requests == (len(signed) if timestamped else 0)
    listed = [line.split()[0] for line in run.stdout.splitlines()[1:] if line.endswith("  signed")]
    assert listed == [f"java-launcher-{version}/{entry}" for entry in WINDOWS_EXECUTABLES]
