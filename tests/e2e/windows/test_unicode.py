# The Windows x64 launcher under Wine with the Western code page 1252, in folders named in Greek, Chinese and with an
# emoji: settings files in each encoding, the runtime, class path, library path, splash picture, output files and a
# registry JavaHome in such folders, the folder browser's choice written back, and what no form can carry.
import json

import pytest

from e2e.harness import MINUS_ONE, bitmap_bytes, settings_bytes, wait_for, win_path

JRE = "Java Runtime Environment"
PATH_MESSAGE = ("Java cannot be given the path %s: its name has characters outside the system's code page, and it has "
                "no short (8.3) name. Move it to a folder whose name has none of them, or turn on 8.3 names for its "
                "drive (fsutil 8dot3name) and create the folder again.")

# Folder names that the code page 1252 cannot hold.
NAMES = {"greek": "\u0394\u03b7\u03bc\u03ae\u03c4\u03c1\u03b7\u03c2",  # Δημήτρης
         "chinese": "\u5f20\u4f1f",  # 张伟
         "emoji": "\U0001F600 app"}


def strict(env=None):
    """The stand-in as a real runtime: it must find its home by the name it was
    loaded by and open every class-path entry, both read in the code page."""
    full = {"STANDIN_STRICT_PATHS": "1"}
    full.update(env or {})
    return full


def assert_ran_as_a_runtime_would(outcome, dialog=False):
    if not dialog:
        assert outcome.boxes == [], outcome.texts()
    assert outcome.code == 0, outcome.events
    created = outcome.vm_creation()
    assert created["acp"] == 1252, "Wine's code page is not the Western one: the test proves nothing"
    assert created["moduleOpens"], created["module"]
    assert created["classPath"] and all(e["opens"] for e in created["classPath"]), created["classPath"]
    assert len(outcome.logged("main")) == 1
    return created


def application(app_in, name):
    """The launcher in tmp/<name>/app, a runtime in its jre\\ folder, a class-path
    entry and a native folder named in Greek inside it."""
    app = app_in(name + "/app")
    app.home("jre")
    (app.folder / "\u03ba\u03bb\u03ac\u03c3\u03b5\u03b9\u03c2").mkdir()  # κλάσεις
    (app.folder / "\u03ba\u03bb\u03ac\u03c3\u03b5\u03b9\u03c2" / "app.jar").write_bytes(b"PK")
    (app.folder / "native").mkdir()
    return app


@pytest.mark.parametrize("script", sorted(NAMES))
def test_an_application_in_a_folder_named_in_any_script_starts(app_in, script):
    name = NAMES[script]
    app = application(app_in, name)
    folder = win_path(app.folder)
    jar = folder + "\\\u03ba\u03bb\u03ac\u03c3\u03b5\u03b9\u03c2\\app.jar"
    out, err = folder + "\\\u03ad\u03be\u03bf\u03b4\u03bf\u03c2.txt", folder + "\\" + name + ".err"
    app.settings_file.write_bytes(settings_bytes({
        JRE: {"Main Class": "gr.\u03b5\u03c6\u03b1\u03c1\u03bc\u03bf\u03b3\u03ae.App",
              "Library Path": folder + "\\native"},
        "Class Path": {"Class Path": jar},
        "Application": {"Output File": out, "Error File": err},
    }, "utf-8"))

    outcome = app.start("\u0391\u03b8\u03ae\u03bd\u03b1 " + name.replace(" ", "_"),
                        env=strict({"STANDIN_MAIN_OUT": "to out", "STANDIN_MAIN_ERR": "to err"}))

    created = assert_ran_as_a_runtime_would(outcome)
    # The runtime got each path in a form it can open, never '?'.
    assert "?" not in json.dumps(created["decoded"], ensure_ascii=False)
    library = [e for e in created["libraryPath"] if e["entry"].lower().endswith("\\native")]
    assert library and library[0]["opens"], created["libraryPath"]
    # The application sees its runtime and its files by their real names.
    assert created["env"]["KX_JVM_HOME"] == folder + "\\jre"
    # (The log gives the class name's bytes, its modified UTF-8.)
    assert [e["class"].encode("latin-1").decode("utf-8") for e in outcome.logged("main")] == \
        ["gr/\u03b5\u03c6\u03b1\u03c1\u03bc\u03bf\u03b3\u03ae/App"]
    assert [a["text"] for a in outcome.main_args()] == ["\u0391\u03b8\u03ae\u03bd\u03b1", name.replace(" ", "_")]
    assert [e["fileText"] for e in outcome.logged("set_out")] == [out]
    assert [e["fileText"] for e in outcome.logged("set_err")] == [err]
    assert b"to out" in (app.folder / "\u03ad\u03be\u03bf\u03b4\u03bf\u03c2.txt").read_bytes()
    assert b"to err" in (app.folder / (name + ".err")).read_bytes()


GREEK = NAMES["greek"]

ENCODINGS = {
    "UTF-16 LE with its mark": ("utf-16", GREEK),
    "UTF-8 with its mark": ("utf-8-sig", GREEK),
    "UTF-8 as Notepad saves it": ("utf-8", GREEK),
    "the ANSI code page": ("cp1252", "M\u00fcller"),
}


@pytest.mark.parametrize("case", sorted(ENCODINGS))
def test_settings_files_are_read_by_their_content(app_in, case):
    encoding, name = ENCODINGS[case]
    app = app_in("app")
    home = app.home(name + "/jre")
    (app.folder / name / "app.jar").write_bytes(b"PK")
    app.settings_file.write_bytes(settings_bytes({
        JRE: {"Main Class": "com.example.App", "JRE Path": win_path(home)},
        "Class Path": {"Class Path": win_path(app.folder / name / "app.jar")},
    }, encoding))
    before = app.settings_file.read_bytes()

    outcome = app.start(env=strict())

    assert_ran_as_a_runtime_would(outcome)
    assert outcome.vm_creation()["env"]["KX_JVM_HOME"] == win_path(home)
    assert app.settings_file.read_bytes() == before


def test_a_registered_java_home_in_a_greek_folder(app_in, wine):
    app = app_in("app")
    home = app.home(GREEK + "/jre")
    (app.folder / "app.jar").write_bytes(b"PK")
    wine.set_reg(r"HKLM\Software\JavaSoft\Java Runtime Environment\1.8.0_999", "JavaHome", win_path(home))
    app.settings_file.write_bytes(settings_bytes({
        JRE: {"Main Class": "com.example.App", "Minimum Version": "1.8"},
        "Class Path": {"Class Path": "app.jar"},
    }, "utf-8"))

    outcome = app.start(env=strict())

    assert_ran_as_a_runtime_would(outcome)
    assert outcome.vm_creation()["env"]["KX_JVM_HOME"] == win_path(home)


def test_the_splash_picture_and_the_trace_in_a_greek_folder(app_in):
    app = application(app_in, GREEK)
    picture = app.folder / "\u03b5\u03b9\u03ba\u03cc\u03bd\u03b1.bmp"  # εικόνα.bmp
    picture.write_bytes(bitmap_bytes(90, 40))
    trace = app.folder / "\u03af\u03c7\u03bd\u03bf\u03c2.txt"  # ίχνος.txt
    app.settings_file.write_bytes(settings_bytes({
        JRE: {"Main Class": "com.example.App"},
        "Class Path": {"Class Path": win_path(app.folder) + "\\\u03ba\u03bb\u03ac\u03c3\u03b5\u03b9\u03c2\\app.jar"},
        "Display": {"Splash Screen": win_path(picture)},
    }, "utf-8"))

    outcome = app.start(env=strict({"STANDIN_MAIN_SLEEP_MS": "1500", "KX_LAUNCHER_TRACE": win_path(trace)}))

    assert_ran_as_a_runtime_would(outcome)
    splashes = [e for e in outcome.events if e.get("event") == "window" and e.get("class") == "SplashScreenWindow"]
    assert splashes, outcome.events
    left, top, right, bottom = splashes[0]["rect"]
    assert (right - left, bottom - top) == (90, 40)
    text = trace.read_bytes().decode("utf-8")
    assert "launcher " + win_path(app.exe) + "\n" in text
    assert "splash: " + win_path(picture) + "\n" in text


def test_a_path_that_no_form_can_carry_is_named_before_the_runtime_loads(app_in):
    app = application(app_in, GREEK)
    missing = win_path(app.folder.parent) + "\\\u03a9\\data"  # a folder not made yet: it has no short name
    app.settings_file.write_bytes(settings_bytes({
        JRE: {"Main Class": "com.example.App", "Virtual Machine Parameters": "-Dapp.data=" + missing},
        "Class Path": {"Class Path": win_path(app.folder) + "\\\u03ba\u03bb\u03ac\u03c3\u03b5\u03b9\u03c2\\app.jar"},
    }, "utf-8"))
    before = app.settings_file.read_bytes()

    outcome = app.start(env=strict())

    assert outcome.texts() == [PATH_MESSAGE % ("-Dapp.data=" + missing)]
    assert outcome.code == MINUS_ONE
    assert outcome.logged("create_java_vm") == []
    assert app.settings_file.read_bytes() == before


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le", "surrogatepass")


BAD_FILES = {
    # name: (settings bytes for a runtime home, what the user sees: None for a start)
    "invalid UTF-8 reads in the code page": (
        lambda home: b"; \xc3\x28 \xff\r\n" + settings_bytes({JRE: {"Main Class": "com.example.App",
                                                                      "JRE Path": win_path(home)},
                                                                 "Class Path": {"Class Path": "app.jar"}}, "cp1252"),
        None),
    "UTF-16 of an odd length: the stray byte is ignored": (
        lambda home: settings_bytes({JRE: {"Main Class": "com.example.App", "JRE Path": win_path(home)},
                                     "Class Path": {"Class Path": "app.jar"}}, "utf-16") + b"\x41", None),
    "a byte-order mark alone": (lambda home: b"\xef\xbb\xbf", "Main class was not specified in INI file."),
    "an unpaired surrogate in JRE Path names no folder": (
        lambda home: utf16("[%s]\r\nMain Class=com.example.App\r\nJRE Path=C:\\\ud800\r\nMinimum Version=42\r\n"
                           "[Class Path]\r\nClass Path=app.jar\r\n" % JRE), "not found"),
}


@pytest.mark.parametrize("case", sorted(BAD_FILES))
def test_bad_settings_files_give_a_clear_result_and_stay_as_they_were(app_in, case):
    make, shown = BAD_FILES[case]
    app = app_in("app")
    home = app.home("runtime")
    app.settings_file.write_bytes(make(home))
    before = app.settings_file.read_bytes()

    outcome = app.start()

    assert not outcome.timed_out
    if shown is None:
        assert outcome.boxes == [] and outcome.code == 0, outcome.texts()
    elif shown == "not found":
        # The dialog, answered by Cancel (its OK is disabled).
        assert "was not found" in outcome.not_found_message() and outcome.code == MINUS_ONE
    else:
        assert outcome.texts() == [shown] and outcome.code == MINUS_ONE
    assert app.settings_file.read_bytes() == before


# The settings file's encoding, and what "JRE Path" is stored as for a
# folder named in Greek under code page 1252.
WRITE_BACK = {
    "UTF-8 keeps the name": ("utf-8", "; \u00e9t\u00e9\r\n", "name"),
    "UTF-16 keeps the name": ("utf-16", "; \u00e9t\u00e9\r\n", "name"),
    "an ASCII file becomes UTF-8": ("cp1252", "; ete\r\n", "name"),
    "a code-page file keeps its bytes and gets the short name": ("cp1252", "; \u00e9t\u00e9\r\n", "short"),
}


@pytest.mark.parametrize("case", sorted(WRITE_BACK))
def test_the_folder_browsers_choice_is_written_back_and_read_at_the_next_start(app_in, wine, drive_c, case):
    encoding, comment, stored = WRITE_BACK[case]
    folder, windows_folder = drive_c
    app = app_in(GREEK + "/app")
    app.home(folder / GREEK / "jre")
    chosen = windows_folder + "\\" + GREEK + "\\jre"
    (app.folder / "app.jar").write_bytes(b"PK")
    sections = {JRE: {"Main Class": "com.example.App", "Minimum Version": "42"}, "Class Path": {"Class Path": "app.jar"}}
    body = settings_bytes(sections, encoding)
    if encoding == "utf-16":
        before = utf16(comment) + body[2:]
    else:
        before = comment.encode(encoding) + body
    app.settings_file.write_bytes(before)

    started = app.spawn(env=strict(), press="none", timeout=90)
    wine.robot("press", "--title", "JRE Not Found", "--id", "202", "--wait", "30", timeout=120)
    browsed = wine.robot("browse", "--title", "Browse for Folder", "--path", chosen, timeout=120)
    assert browsed["pressed"] == "ok", browsed
    dialog = wine.robot("dialog", "--title", "JRE Not Found", timeout=120)
    assert [c["text"] for c in dialog["controls"] if c["id"] == 201] == [chosen]
    wine.robot("press", "--title", "JRE Not Found", "--id", "1", timeout=120)
    first = started.wait()

    created = assert_ran_as_a_runtime_would(first, dialog=True)
    assert created["env"]["KX_JVM_HOME"] == chosen
    def decoded(data):
        if encoding == "utf-16":
            return data[2:].decode("utf-16-le")
        return data.decode("cp1252" if stored == "short" else "utf-8")

    lines = decoded(app.settings_file.read_bytes()).split("\r\n")
    written = [line for line in lines if line.startswith("JRE Path=")]
    assert len(written) == 1, lines
    value = written[0][len("JRE Path="):]
    if stored == "name":
        assert value == chosen + "\\"
    else:
        assert value.isascii() and "~" in value, value
    # Every other byte is as it was: the new line follows the section's last.
    assert [line for line in lines if not line.startswith("JRE Path=")] == decoded(before).split("\r\n")

    again = app.start(env=strict())

    assert_ran_as_a_runtime_would(again)
    home = again.vm_creation()["env"]["KX_JVM_HOME"]
    assert home == (chosen if stored == "name" else value.rstrip("\\"))


def test_one_instance_per_folder_whatever_its_script(app_in):
    """A later start in the same Greek folder hands its Greek arguments to the
    first; a launcher in a folder whose name differs only in characters the
    code page lacks ('?' both, in the ANSI functions) is another application."""

    def single(name):
        app = app_in(name + "/app")
        app.home("jre")
        (app.folder / "app.jar").write_bytes(b"PK")
        app.settings_file.write_bytes(settings_bytes({
            JRE: {"Main Class": "com.example.App"}, "Class Path": {"Class Path": "app.jar"},
            "Application": {"Single Instance": "yes"}}, "utf-8"))
        return app

    first_app, other_app = single(GREEK), single("\u039b" + GREEK[1:])  # Λημήτρης
    first = first_app.spawn(env=strict({"STANDIN_MAIN_WAIT_SECONDARY": "1"}), timeout=90)

    def reached_main():
        return [e for e in first_app.read_log() if e["event"] == "main"]

    wait_for(lambda: reached_main() or not first.running(), 60, step=0.1)
    assert reached_main(), "the first instance did not reach main"

    other = other_app.start("x", env=strict())
    later = first_app.start("\u0391\u03b8\u03ae\u03bd\u03b1 \u5f20\u4f1f", env=strict())
    outcome = first.wait()

    assert_ran_as_a_runtime_would(other)
    # (The log is the first instance's too: it serves the hand-over.)
    assert later.boxes == [] and later.code == 0 and later.logged("create_java_vm") == [], later.events
    assert outcome.code == 0, outcome.events
    assert [[a["text"] for a in e["args"]] for e in outcome.logged("secondary_main")] == \
        [["\u0391\u03b8\u03ae\u03bd\u03b1", "\u5f20\u4f1f"]]
