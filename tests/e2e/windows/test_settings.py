"""The settings file under Wine: where it is found, and the JVM options and
paths built from it."""

from e2e.harness import App, java_settings, win_path


def test_settings_file_is_named_after_the_executable(wine, programs, tmp_path):
    app = App(wine, tmp_path / "my.apps", name="tool.beta.exe")
    home = app.home("jre")
    app.write_settings(java_settings(home))
    assert app.settings_file.name == "tool.beta.ini"
    outcome = app.start("x")
    assert outcome.code == 0
    assert outcome.main_args()[0]["text"] == "x"


def test_vm_parameters_library_path_and_system_path(app):
    home = app.home("jre")
    app.write_settings(java_settings(home, **{
        "Virtual Machine Parameters": '-Xmx10P  -Dapp.home="C:\\Program Files\\App" -Duser=%LAUNCH_USER% '
                                      '-Dundefined=%NOT_DEFINED_ANYWHERE%',
        "Library Path": "C:\\native",
        "System Path": "C:\\tools",
    }))

    outcome = app.start(env={"LAUNCH_USER": "alice"})

    created = outcome.vm_creation()
    options = created["options"]
    assert options[:2] == ["-Djava.class.path=app.jar", "-Dsun.java.command=com.example.App"]
    # 10 % of the physical memory Wine reports, in kilobytes.
    total_kb = int(open("/proc/meminfo").read().split("MemTotal:")[1].split()[0])
    heap_kb = int(options[2][len("-Xmx"):-1])
    assert options[2].startswith("-Xmx") and options[2].endswith("K")
    assert abs(heap_kb - total_kb // 10) <= total_kb // 100
    assert options[3:6] == ["-Dapp.home=C:\\Program Files\\App", "-Duser=alice",
                            "-Dundefined=%NOT_DEFINED_ANYWHERE%"]
    library = options[6]
    assert library.startswith("-Djava.library.path=C:\\native;" + win_path(app.folder) + "\\;.;")
    assert library.endswith(";" + win_path(home) + "\\lib")
    path = created["env"]["Path"]
    assert path.endswith(";C:\\tools")
    # The library path holds the Path from before "System Path" was added.
    assert "C:\\tools" not in library
