"""Module launches and the section "Environment" under Wine, with the
stand-in jvm.dll: the options that reach the VM, the class started, the
messages, and the variables the VM's process sees."""

from e2e.harness import win_path


def module_settings(home, main="app", module_path="%KX_APP_HOME%\\mods", vm=None, environment=None):
    settings = {
        "Java Runtime Environment": {"Main Module": main, "JRE Path": win_path(home),
                                     "Virtual Machine Parameters": vm},
        "Class Path": {"Module Path": module_path},
    }
    if environment:
        settings["Environment"] = environment
    return settings


def test_a_module_launch_gives_the_vm_its_module_path_and_module(app):
    home = app.home("jre")
    app.write_settings(module_settings(home, vm="-p C:\\fx\\lib -Xmx64m"))

    outcome = app.start("one \"two words\"", env={"STANDIN_MODULES": "app=com.example.Main",
                                                  "STANDIN_CLASSES": "com/example/Main"})

    assert outcome.code == 0, outcome.describe()
    # No class path, and so one entry that names nothing rather than the
    # current folder; "Module Path" and the parameters' one joined into one.
    assert outcome.vm_creation()["options"] == [
        "-Djava.class.path=" + win_path(app.folder) + "\\tool.exe.no-class-path",
        "-Dsun.java.command=app one two words", "--module-path=" + win_path(app.folder) + "\\mods;C:\\fx\\lib",
        "--add-modules=app", "-Xmx64m"]
    mains = outcome.logged("main")
    assert [m["class"] for m in mains] == ["com/example/Main"]
    assert [a["text"] for a in mains[0]["args"]] == ["one", "two words"]


def test_a_missing_module_and_a_module_without_main_class_are_said(app):
    home = app.home("jre")
    app.write_settings(module_settings(home, main="nosuch"))
    missing = app.start(env={"STANDIN_MODULES": "app=com.example.Main", "STANDIN_CLASSES": "com/example/Main"})
    assert missing.texts() == [
        "Could not find the main module nosuch: it is neither on the module path nor in the Java runtime.\n"]
    assert not missing.logged("main")

    app.write_settings(module_settings(home, main="app"))
    unnamed = app.start(env={"STANDIN_MODULES": "app", "STANDIN_CLASSES": "com/example/Main"})
    assert unnamed.texts() == [
        "The module app does not name a main class: give it in \"Main Module\" as module/class.\n"]
    assert not unnamed.logged("main")


def test_environment_values_reach_the_vm_and_the_options(app):
    home = app.home("jre")
    settings = module_settings(home, vm="-Dplugins=%PLUGINS%", environment={
        "PLUGINS": "%KX_APP_HOME%\\plugins", "GONE": "", "Path": "%KX_APP_HOME%\\bin;%Path%"})
    app.write_settings(settings)

    outcome = app.start(env={"STANDIN_MODULES": "app=com.example.Main", "STANDIN_CLASSES": "com/example/Main",
                             "GONE": "set by the user", "STANDIN_SHOW_ENV": "PLUGINS,GONE"})

    assert outcome.code == 0, outcome.describe()
    created = outcome.vm_creation()
    plugins = win_path(app.folder) + "\\plugins"
    assert created["env"]["PLUGINS"] == plugins
    assert created["env"]["GONE"] is None
    assert created["env"]["Path"].startswith(win_path(app.folder) + "\\bin;")
    assert created["options"][-1] == "-Dplugins=" + plugins
