"""The launcher signed as a publisher signs it (osslsigncode, SHA-256, with a
code-signing certificate made here by openssl): the signature verifies
against that certificate and no other, the signed launcher still launches an
application under Wine, and brand refuses it, since signing comes after
branding."""

import sys
from pathlib import Path

import pytest

from e2e.harness import App, application_options, read_log, win_path

from .brandhelpers import copy, digest, run_brand

PACKAGE_TESTS = Path(__file__).resolve().parents[2] / "package"
if str(PACKAGE_TESTS) not in sys.path:
    sys.path.insert(0, str(PACKAGE_TESTS))
import codesigning  # noqa: E402

ARCHES = ["x64", "x86"]


@pytest.fixture(scope="module")
def certificates(tmp_path_factory):
    """The publisher's certificate and another one."""
    missing = codesigning.missing_tools()
    if missing:
        pytest.skip(f"{', '.join(missing)} not installed (scripts/setup)")
    folder = tmp_path_factory.mktemp("certificates")
    return codesigning.make_certificate(folder, "publisher"), codesigning.make_certificate(folder, "someone else")


@pytest.mark.parametrize("arch", ARCHES)
def test_signed_launcher_verifies_and_still_launches(linux_brand, launchers, certificates, request, tmp_path, arch):
    publisher, other = certificates
    wine = request.getfixturevalue("wine" if arch == "x64" else "wine32")
    app = App(wine, tmp_path / "app", name="MyApp.exe")
    unsigned = app.exe.read_bytes()
    codesigning.sign(launchers[arch], app.exe, publisher)

    assert codesigning.is_signed_copy(app.exe.read_bytes(), unsigned)
    verified = codesigning.verify(app.exe, publisher)
    assert verified.ok, verified.output
    assert not codesigning.verify(app.exe, other).ok, "trusted without its certificate"

    home = app.home("jre")
    app.write_settings({"Java Runtime Environment": {"Main Class": "com.example.App", "JRE Path": win_path(home)},
                        "Class Path": {"Class Path": "app.jar"}})
    outcome = app.start('one "two words"', timeout=60)

    assert outcome.boxes == [], outcome.describe()
    assert outcome.code == 0, outcome.describe()
    creations = [e for e in read_log(app.log) if e["event"] == "create_java_vm"]
    assert [application_options(c["options"]) for c in creations] == [["-Djava.class.path=app.jar",
                                                                        "-Dsun.java.command=com.example.App one two words"]]
    mains = [e for e in read_log(app.log) if e["event"] == "main"]
    assert [[a["text"] for a in m["args"]] for m in mains] == [["one", "two words"]]


@pytest.mark.parametrize("arch", ARCHES)
def test_brand_refuses_a_signed_launcher(linux_brand, launchers, certificates, tmp_path, arch):
    signed = codesigning.sign(launchers[arch], tmp_path / "MyApp.exe", certificates[0])
    before = digest(signed)
    out = tmp_path / "out"
    out.mkdir()

    result = run_brand([signed, out / "Branded.exe", "--version", "2.0"])

    stderr = result.stderr.decode(errors="replace")
    assert result.returncode == 1, stderr
    assert stderr.startswith("brand: ") and "signing comes after branding" in stderr, stderr
    assert list(out.iterdir()) == []
    assert digest(signed) == before
    # The unsigned launcher it was made from brands as before.
    assert run_brand([copy(launchers[arch], tmp_path / "unsigned.exe"), out / "Branded.exe"]).returncode == 0
