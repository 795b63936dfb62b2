"""Which runtime the launcher picks under Wine: the registry's runtimes and
their order, the settings that narrow the choice, the order of the sources,
and what the user is told when none fits."""

import pytest

from e2e.harness import MINUS_ONE, java_settings, reg_string, win_path

JRE = "Java Runtime Environment"


def test_no_runtime_names_the_requirement_and_the_download_address(app):
    app.write_settings(java_settings(None, **{"Minimum Version": "1.4", "Maximum Version": "any"}))
    outcome = app.start()
    assert outcome.not_found_message() == (
        "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE "
        "(minimum version 1.4) from:")
    assert outcome.code == MINUS_ONE
    assert outcome.log == []


def register(app, entries):
    """entries: (key, version, home) with key "JDK" or "JRE"."""
    keys = {"JDK": "Java Development Kit", "JRE": JRE}
    text = ""
    for key, version, home in entries:
        text += "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\%s\\%s]\n\"JavaHome\"=%s\n\n" % (
            keys[key], version, reg_string(win_path(home)))
    app.wine.import_registry(text, app.folder)


# Registry cases: the installed runtimes, the settings, and the home whose
# library is loaded (None: nothing fits).
REGISTRY_CASES = [
    dict(name="highest version first",
         installed=[("JRE", "1.4.2", "a"), ("JRE", "1.6.0", "b"), ("JRE", "1.5.0", "c")],
         settings={}, chosen="b\\bin\\client"),
    dict(name="range skips versions outside it",
         installed=[("JRE", "1.3.1", "a"), ("JRE", "1.4.2_06", "b"), ("JRE", "1.6", "c")],
         settings={"Minimum Version": "1.4", "Maximum Version": "1.5"}, chosen="b\\bin\\client"),
    dict(name="JDK collected before an equal JRE",
         installed=[("JRE", "1.5.0", "jre15"), ("JDK", "1.5.0", "jdk15")],
         settings={}, chosen="jdk15\\jre\\bin\\client"),
    dict(name="favor_JRE", installed=[("JDK", "1.5.0", "jdk15"), ("JRE", "1.4.2", "jre14")],
         settings={"JVM Source": "favor_JRE"}, chosen="jre14\\bin\\client"),
    dict(name="only_JDK ignores JREs", installed=[("JRE", "1.6.0", "jre16")],
         settings={"JVM Source": "only_JDK"}, chosen=None),
    dict(name="wrong-case source searches nothing", installed=[("JRE", "1.6.0", "jre16")],
         settings={"JVM Source": "favor_jre"}, chosen=None),
    dict(name="favor_server prefers a server VM",
         installed=[("JDK", "1.4.2", "jdk14", ("server",)), ("JRE", "1.5.0", "jre15")],
         settings={"JVM Type": "favor_server"}, chosen="jdk14\\jre\\bin\\server"),
    dict(name="server needs a server VM", installed=[("JRE", "1.6.0", "jre16")],
         settings={"JVM Type": "server"}, chosen=None),
    dict(name="preferred version", installed=[("JRE", "1.5.0", "a"), ("JRE", "1.4.2_06", "b"),
                                              ("JRE", "1.4.2", "c")],
         settings={"Preferred versions": "1.4"}, chosen="b\\bin\\client"),
    dict(name="first preferred entry decides", installed=[("JRE", "1.4.2", "a"), ("JRE", "1.3.1", "b")],
         settings={"Preferred versions": "1.3;1.4"}, chosen="b\\bin\\client"),
]


@pytest.mark.parametrize("case", REGISTRY_CASES, ids=lambda c: c["name"])
def test_registry_candidates(app, case):
    entries = []
    for item in case["installed"]:
        key, version, name = item[:3]
        vms = item[3] if len(item) > 3 else ("client",)
        home = app.folder / name
        app.home(name + ("/jre" if key == "JDK" else ""), vms=vms)
        entries.append((key, version, home))
    register(app, entries)
    app.write_settings(java_settings(None, **case["settings"]))

    outcome = app.start()

    if case["chosen"] is None:
        assert "was not found" in outcome.not_found_message()
        assert outcome.code == MINUS_ONE
    else:
        assert outcome.boxes == []
        assert outcome.vm_creation()["env"]["KX_JVM_PATH"] == \
            win_path(app.folder) + "\\" + case["chosen"] + "\\jvm.dll"
        assert outcome.code == 0


@pytest.mark.parametrize("case", [
    dict(name="JRE Path before the folder beside", jre_path="configured", beside=True, chosen="configured"),
    dict(name="JRE Path without java.dll", jre_path="configured", marker=False, chosen="configured"),
    dict(name="JRE Path with the wrong VM type falls through", jre_path="configured", type="server",
         beside=True, beside_vms=("server",), chosen="jre", chosen_vm="server"),
    dict(name="jre folder beside before the registry", beside=True, registry=True, chosen="jre"),
    dict(name="registry last", registry=True, chosen="installed"),
], ids=lambda c: c["name"])
def test_search_order(app, case):
    if case.get("jre_path"):
        app.home(case["jre_path"], runtime_marker=case.get("marker", True))
    if case.get("beside"):
        app.home("jre", vms=case.get("beside_vms", ("client",)))
    if case.get("registry"):
        installed = app.home("installed")
        register(app, [("JRE", "1.8.0", installed)])
    java = {"JRE Path": win_path(app.folder / case["jre_path"]) if case.get("jre_path") else None,
            "JVM Type": case.get("type")}
    app.write_settings(java_settings(None, **java))

    outcome = app.start()

    vm = case.get("chosen_vm", "client")
    assert outcome.vm_creation()["env"]["KX_JVM_PATH"] == \
        "%s\\%s\\bin\\%s\\jvm.dll" % (win_path(app.folder), case["chosen"], vm)
