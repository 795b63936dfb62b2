# Fixtures for the 32-bit (i686) smoke set under the emulated 32-bit Wine
# (the session's `wine32` comes from tests/e2e/conftest.py): an application
# folder with the launcher as MyApp.exe, MyApp.ini and a bundled runtime.
import pytest

from e2e.harness import App

MAIN_CLASS = "com.example.Hello"


def full_settings():
    return {
        "Java Runtime Environment": {"Main Class": MAIN_CLASS},
        "Class Path": {"Class Path": "lib\\app.jar;classes"},
    }


def without(section, key):
    settings = full_settings()
    del settings[section][key]
    return settings


@pytest.fixture
def make_app(wine32, tmp_path):
    """make_app(settings, jvm_dll=None, console=False): the launcher (its
    console build with `console`) as MyApp.exe beside MyApp.ini, and a
    bundled runtime in jre\\ whose server VM is the stand-in (or the library
    at the path jvm_dll)."""
    def make(settings, jvm_dll=None, console=False):
        if console and not wine32.programs.console_launcher.is_file():
            pytest.fail("i686 console build not built (run scripts/build): %s" % wine32.programs.console_launcher)
        app = App(wine32, tmp_path / "app", name="MyApp.exe", console=console)
        app.write_settings(settings)
        app.home("jre", vms=("server",), jvm=jvm_dll or "jvm.dll")
        return app
    return make
