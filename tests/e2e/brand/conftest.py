# Fixtures for brand's tests: the programs under test and icon files made
# once per session; the Windows side uses the session's `wine` and `wine32`
# (tests/e2e/conftest.py).
import sys
from pathlib import Path

import pytest

# The PE checks of the launcher's own tests hold for a branded copy too.
PE_TESTS = Path(__file__).resolve().parents[2] / "pe"
if str(PE_TESTS) not in sys.path:
    sys.path.insert(0, str(PE_TESTS))

from .brandhelpers import CONSOLE_LAUNCHERS, CONVERT, LAUNCHERS, LINUX_BRAND, ICON_KINDS, make_icon  # noqa: E402


def pytest_configure(config):
    config.addinivalue_line("markers", "wine: runs Windows programs under Wine")


@pytest.fixture(scope="session")
def linux_brand():
    if not LINUX_BRAND.is_file():
        pytest.skip(f"{LINUX_BRAND} is missing: build with scripts/build")
    return LINUX_BRAND


@pytest.fixture(scope="session")
def launchers():
    missing = [str(path) for path in LAUNCHERS.values() if not path.is_file()]
    if missing:
        pytest.skip(f"{', '.join(missing)} missing: build with scripts/build")
    return LAUNCHERS


@pytest.fixture(scope="session")
def console_launchers(launchers):
    """The console builds, built with the launchers."""
    missing = [str(path) for path in CONSOLE_LAUNCHERS.values() if not path.is_file()]
    if missing:
        pytest.fail(f"{', '.join(missing)} missing beside the launchers: build with scripts/build")
    return CONSOLE_LAUNCHERS


@pytest.fixture(scope="session")
def icons(tmp_path_factory):
    """{kind: path} of the test icons: one size, many sizes with a 256-pixel
    PNG image, and one written by ImageMagick when it is installed."""
    folder = tmp_path_factory.mktemp("icons")
    made = {kind: make_icon(kind, folder) for kind in ICON_KINDS}
    if CONVERT.exists():
        made["imagemagick"] = make_icon("imagemagick", folder)
    return made
