"""Smoke test of where the 32-bit launcher finds DLLs: no library named as a
system DLL beside it is loaded, jvm.dll's dependency comes from the runtime's
bin folder, and an application's native library finds what it imports in a
"System Path" folder."""

import shutil

from e2e.harness import read_log

from .conftest import full_settings

PLANTED = ["shcore.dll", "propsys.dll", "dwmapi.dll", "cryptbase.dll", "userenv.dll"]


def test_nothing_from_beside_the_launcher_and_system_path_serves_native_libraries(make_app, wine32):
    libraries = wine32.programs.build / "tests" / "libraries"
    settings = full_settings()
    settings["Java Runtime Environment"]["System Path"] = "%KX_APP_HOME%\\native"
    app = make_app(settings)
    for name in PLANTED:
        shutil.copy(libraries / "planted" / name, app.folder / name)
    (app.folder / "native").mkdir()
    for name in ("appnative.dll", "appnativedep.dll"):
        shutil.copy(libraries / "native" / name, app.folder / "native" / name)

    run = app.start(env={"STANDIN_MAIN_LOADS": "appnative.dll"}, timeout=60)

    assert run.status == 0 and run.exit_code == 0, run.describe()
    events = read_log(app.log)
    assert [e["runtime"] for e in events if e["event"] == "create_java_vm"] == ["standinrt"], events
    [load] = [e for e in events if e["event"] == "load_library"]
    assert load["result"] == 1, load
    assert [name for name in PLANTED if (app.folder / (name + ".loaded")).exists()] == []
