# The Linux launcher with a real JVM in folders with non-ASCII names, under a UTF-8 and a single-byte locale, with
# settings files in UTF-8 (with and without its mark), UTF-16 and the locale's own encoding.
import os
import shutil

import pytest

from e2e.harness import read_report, run_launcher, settings_bytes

JRE = "Java Runtime Environment"
GREEK = "\u0394\u03b7\u03bc\u03ae\u03c4\u03c1\u03b7\u03c2"  # Δημήτρης


def place(root, name, jdk, classes):
    """A folder `name` (text; bytes of another encoding through os.fsdecode)
    holding the application's classes and a link to the runtime."""
    folder = root / name
    shutil.copytree(classes, folder / "classes")
    (folder / "jre").symlink_to(jdk.real_home)
    return folder


def start(folder, settings, args=(), env=None):
    """The launcher as tool in `folder`, its settings file holding `settings`
    (bytes)."""
    return run_launcher(folder, "tool", settings, args, env)


@pytest.mark.parametrize("encoding", ["utf-8", "utf-8-sig", "utf-16"])
def test_a_utf8_locale_takes_names_in_any_script(launcher, oldest_jdk, fixture_classes, tmp_path, encoding):
    # Java's class loader itself (17 and 25) loads no class from a folder
    # whose name holds a character beyond U+FFFF: only the launcher's own
    # folder is named with an emoji.
    folder = place(tmp_path, GREEK + " \u5f20\u4f1f", oldest_jdk, fixture_classes)
    report = folder / "\u03b1\u03bd\u03b1\u03c6\u03bf\u03c1\u03ac.txt"  # αναφορά.txt
    settings = settings_bytes({
        JRE: {"Main Class": "fixture.WriteArgs", "JRE Path": str(folder / "jre"),
              "Virtual Machine Parameters": "-Dout=\"%s\"" % report},
        "Class Path": {"Class Path": str(folder / "classes")},
    }, encoding, "\n")

    run = start(folder / "\U0001F600 app", settings, [GREEK, "\u5f20\u4f1f"], env={"LC_ALL": "C.UTF-8"})

    assert run.code == 0, run.describe()
    properties, arguments = read_report(report)
    assert properties["KX_JVM_HOME"] == str(folder / "jre")
    assert [text for _, text in arguments] == [GREEK, "\u5f20\u4f1f"]


# What the settings file holds, in which encoding, for a folder whose name is
# "café" in the locale's bytes (ISO-8859-1).
LATIN1_CASES = {
    "UTF-8 as Notepad saves it is converted to the locale's bytes": "utf-8",
    "UTF-8 with its mark": "utf-8-sig",
    "the locale's own encoding is taken as it is": "latin-1",
}


@pytest.mark.parametrize("case", sorted(LATIN1_CASES))
def test_a_single_byte_locale_finds_folders_named_in_its_bytes(launcher, oldest_jdk, fixture_classes, tmp_path,
                                                               latin1_locale, case):
    encoding = LATIN1_CASES[case]
    name = os.fsdecode(b"caf\xe9")
    folder = place(tmp_path, name, oldest_jdk, fixture_classes)
    report = folder / "report.txt"
    # The folder's name as text: what a person types in the settings file.
    shown = str(tmp_path) + "/caf\u00e9"
    settings = settings_bytes({
        JRE: {"Main Class": "fixture.WriteArgs", "JRE Path": shown + "/jre",
              "Virtual Machine Parameters": "-Dout=" + shown + "/report.txt"},
        "Class Path": {"Class Path": shown + "/classes"},
    }, encoding, "\n")

    run = start(folder / "app", settings, [b"caf\xe9"], env=latin1_locale)

    assert run.code == 0, run.describe()
    properties, arguments = read_report(report)
    assert properties["sun.jnu.encoding"] == "ISO-8859-1", "the generated locale did not take effect"
    # Java decodes the runtime's path with the locale's encoding.
    assert properties["KX_JVM_HOME"] == shown + "/jre"
    assert arguments == [("636166c3a9", "caf\u00e9")]


def test_a_name_the_single_byte_locale_cannot_hold_stays_in_utf8(launcher, oldest_jdk, fixture_classes, tmp_path,
                                                                 latin1_locale):
    # File names are bytes: a folder made under a UTF-8 locale keeps its UTF-8
    # name, and a UTF-8 settings file reaches it under any locale.
    folder = place(tmp_path, GREEK, oldest_jdk, fixture_classes)
    report = tmp_path / "report.txt"
    settings = settings_bytes({
        JRE: {"Main Class": "fixture.WriteArgs", "JRE Path": str(folder / "jre"),
              "Virtual Machine Parameters": "-Dout=%s" % report},
        "Class Path": {"Class Path": str(folder / "classes")},
    }, "utf-8", "\n")

    run = start(tmp_path / "app", settings, env=latin1_locale)

    assert run.code == 0, run.describe()
    assert report.exists()
