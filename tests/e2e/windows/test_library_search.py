"""Where the launcher finds DLLs, under Wine: none from its own folder, where
a file named as a system DLL may lie (Wine takes such a file in place of its
own for some names: shcore, propsys, dwmapi, cryptbase, userenv); jvm.dll's
dependency from the runtime's bin folder; an application's native library
and the library it imports from a "System Path" folder."""

import shutil

import pefile
import pytest

from e2e.harness import MINUS_ONE, java_settings, win_path

from .dialog import NOT_FOUND, TITLE

PLANTED = ["shcore.dll", "propsys.dll", "dwmapi.dll", "cryptbase.dll", "userenv.dll"]
# Known DLLs: Windows always loads them from its system folder, and under Wine
# they import no DLL that a file beside the program could stand in for.
KNOWN_IMPORTS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll"}


@pytest.fixture
def libraries(programs):
    folder = programs.build / "tests" / "libraries"
    if not (folder / "planted" / "shcore.dll").is_file():
        pytest.skip("not built (scripts/build): %s" % folder)
    return folder


def plant(libraries, folder):
    """The planted libraries put into `folder`: the marker each writes when loaded."""
    for name in PLANTED:
        shutil.copy(libraries / "planted" / name, folder / name)
    return [folder / (name + ".loaded") for name in PLANTED]


def loaded(markers):
    return [m.name for m in markers if m.exists()]


@pytest.mark.parametrize("program", ["launcher.exe", "launcher-console.exe"])
def test_the_executables_import_only_known_dlls(programs, program):
    image = pefile.PE(str(programs.launcher.parent / program))
    imports = {entry.dll.decode().lower() for entry in image.DIRECTORY_ENTRY_IMPORT}
    assert imports <= KNOWN_IMPORTS, imports - KNOWN_IMPORTS
    assert not hasattr(image, "DIRECTORY_ENTRY_DELAY_IMPORT")


def test_no_library_beside_the_launcher_is_loaded_on_a_start(app, libraries):
    home = app.home("jre")
    app.write_settings(java_settings(home))
    markers = plant(libraries, app.folder)

    outcome = app.start()

    assert outcome.boxes == [] and outcome.code == 0, outcome.describe()
    assert outcome.main_args() == []
    # jvm.dll's own import lies only in the runtime's bin folder.
    assert outcome.vm_creation()["runtime"] == "standinrt"
    assert loaded(markers) == []


def test_no_library_beside_the_launcher_is_loaded_by_the_dialog_and_the_folder_browser(app, robot, libraries):
    app.settings(java=NOT_FOUND)
    markers = plant(libraries, app.folder)

    launch = app.open()
    robot("press", "--title", TITLE, "--id", "202")
    robot("browse", "--title", "Browse for Folder", "--cancel", "yes")
    robot("press", "--title", TITLE, "--id", "2")
    launch.wait()

    assert launch.exit_code == MINUS_ONE, launch.describe()
    assert loaded(markers) == []


def test_a_native_library_and_its_dependency_are_found_in_a_system_path_folder(app, libraries):
    home = app.home("jre")
    native = app.folder / "native libraries"
    native.mkdir()
    for name in ("appnative.dll", "appnativedep.dll"):
        shutil.copy(libraries / "native" / name, native / name)
    app.write_settings(java_settings(home, **{"System Path": "%KX_APP_HOME%\\native libraries"}))

    outcome = app.start(env={"STANDIN_MAIN_LOADS": "appnative.dll"})

    assert outcome.boxes == [] and outcome.code == 0, outcome.describe()
    [load] = outcome.logged("load_library")
    assert load["detail"] == ["appnative.dll", win_path(native) + "\\appnative.dll", "0"]
    assert load["result"] == 1
