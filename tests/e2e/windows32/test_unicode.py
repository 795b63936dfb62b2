# One smoke case of the 32-bit (i686) launcher under emulated 32-bit Wine: an application in a folder named in Greek,
# its runtime and class path there, its settings file in UTF-8 as Notepad saves it, under the code page 1252.
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "wine32"))
import wine32helpers as w  # noqa: E402

_reason = w.unavailable_reason()
if _reason:
    pytest.skip("32-bit Wine tests skipped: " + _reason, allow_module_level=True)

GREEK = "\u0394\u03b7\u03bc\u03ae\u03c4\u03c1\u03b7\u03c2"  # Δημήτρης
CLASSES = "\u03ba\u03bb\u03ac\u03c3\u03b5\u03b9\u03c2"  # κλάσεις


def test_an_application_in_a_greek_folder_starts(tmp_path):
    missing = w.missing_programs()
    if missing:
        pytest.fail("i686 programs not built (run scripts/build): " + ", ".join(missing))
    app = tmp_path / GREEK / "app"
    app.mkdir(parents=True)
    exe = app / "MyApp.exe"
    exe.write_bytes(w.LAUNCHER.read_bytes())
    w.make_java_home(app / "jre")
    (app / CLASSES).mkdir()
    (app / CLASSES / "app.jar").write_bytes(b"PK")
    (app / "MyApp.ini").write_bytes(("[Java Runtime Environment]\r\nMain Class=com.example.Hello\r\n"
                                     "[Class Path]\r\nClass Path=%s\\app.jar\r\n" % w.win_path(app / CLASSES))
                                    .encode("utf-8"))
    log = tmp_path / "standin.jsonl"
    xvfb = w.Xvfb()
    try:
        run = w.Wine32(xvfb.display).robot('"%s" %s' % (w.win_path(exe), GREEK), app,
                                           {"STANDIN_LOG": w.win_path(log), "STANDIN_STRICT_PATHS": "1",
                                            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
    finally:
        xvfb.stop()

    assert run.status == 0 and run.exit_code == 0 and run.of("box") == [], run.describe()
    events = w.read_log(log)
    created = [e for e in events if e["event"] == "create_java_vm"]
    assert len(created) == 1, events
    assert created[0]["acp"] == 1252, "Wine's code page is not the Western one: the test proves nothing"
    assert created[0]["moduleOpens"], created[0]["module"]
    assert [e["opens"] for e in created[0]["classPath"]] == [True], created[0]["classPath"]
    assert created[0]["env"]["KX_JVM_HOME"] == w.win_path(app / "jre")
    mains = [e for e in events if e["event"] == "main"]
    assert [a["text"] for a in mains[0]["args"]] == [GREEK]
