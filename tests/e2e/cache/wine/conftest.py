# Fixtures for the startup cache of the Windows x64 launcher under Wine: the
# Wine tests' own fixtures (one screen, one prefix, a fresh application folder
# per test), taken from their conftest as it is, and the runtime's java
# program the cache's creation runs.
import importlib.util
import subprocess
import sys
from pathlib import Path

import pytest

WINE_TESTS = Path(__file__).resolve().parents[2] / "wine"
sys.path.insert(0, str(WINE_TESTS))
_spec = importlib.util.spec_from_file_location("wine_tests_conftest", WINE_TESTS / "conftest.py")
_wine_tests = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_wine_tests)
tools, wine, app = _wine_tests.tools, _wine_tests.wine, _wine_tests.app


@pytest.fixture(scope="session")
def fake_java(tools):
    java = _wine_tests.BUILD / "tests" / "cache_tools" / "java.exe"
    if not java.exists():
        pytest.skip("%s is missing: build with scripts/build" % java)
    return java


@pytest.fixture(scope="session")
def local_app_data(wine):
    """%LOCALAPPDATA% as Wine gives it to programs."""
    result = wine.run(["cmd", "/c", "echo", "%LOCALAPPDATA%"])
    value = result.stdout.decode("latin-1").strip()
    assert value[1:3] == ":\\" and "%" not in value, value
    return value
