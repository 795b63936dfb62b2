# One smoke case of the 32-bit (i686) launcher under emulated 32-bit Wine: an application in a folder named in Greek,
# its runtime and class path there, its settings file in UTF-8 as Notepad saves it, under the code page 1252.
from e2e.harness import App, read_log, settings_bytes, win_path

from .conftest import MAIN_CLASS

GREEK = "\u0394\u03b7\u03bc\u03ae\u03c4\u03c1\u03b7\u03c2"  # Δημήτρης
CLASSES = "\u03ba\u03bb\u03ac\u03c3\u03b5\u03b9\u03c2"  # κλάσεις


def test_an_application_in_a_greek_folder_starts(wine32, tmp_path):
    app = App(wine32, tmp_path / GREEK / "app", name="MyApp.exe")
    app.home("jre", vms=("server",))
    (app.folder / CLASSES).mkdir()
    (app.folder / CLASSES / "app.jar").write_bytes(b"PK")
    app.settings_file.write_bytes(settings_bytes({
        "Java Runtime Environment": {"Main Class": MAIN_CLASS},
        "Class Path": {"Class Path": "%s\\app.jar" % win_path(app.folder / CLASSES)},
    }, "utf-8"))

    run = app.start(GREEK, env={"STANDIN_STRICT_PATHS": "1"}, timeout=60)

    assert run.status == 0 and run.exit_code == 0 and run.of("box") == [], run.describe()
    events = read_log(app.log)
    created = [e for e in events if e["event"] == "create_java_vm"]
    assert len(created) == 1, events
    assert created[0]["acp"] == 1252, "Wine's code page is not the Western one: the test proves nothing"
    assert created[0]["moduleOpens"], created[0]["module"]
    assert [e["opens"] for e in created[0]["classPath"]] == [True], created[0]["classPath"]
    assert created[0]["env"]["KX_JVM_HOME"] == win_path(app.folder / "jre")
    mains = [e for e in events if e["event"] == "main"]
    assert [a["text"] for a in mains[0]["args"]] == [GREEK]
