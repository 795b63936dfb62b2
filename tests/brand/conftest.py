# Fixtures for brand's tests: the programs under test, icon files made once
# per session, and for the Windows side one Wine session (the driver of
# tests/e2e/wine) with its own screen.
import os
import shutil
import sys
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
for helpers in (HERE, HERE.parent / "pe", HERE.parent / "e2e" / "wine"):
    if str(helpers) not in sys.path:
        sys.path.insert(0, str(helpers))

from brandhelpers import CONVERT, LAUNCHERS, LINUX_BRAND, ICON_KINDS, make_icon  # noqa: E402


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
def icons(tmp_path_factory):
    """{kind: path} of the test icons: one size, many sizes with a 256-pixel
    PNG image, and one written by ImageMagick when it is installed."""
    folder = tmp_path_factory.mktemp("icons")
    made = {kind: make_icon(kind, folder) for kind in ICON_KINDS}
    if CONVERT.exists():
        made["imagemagick"] = make_icon("imagemagick", folder)
    return made


@pytest.fixture(scope="session")
def wine(tmp_path_factory):
    from winehelpers import WINE64, Display, Wine
    if not (Path(WINE64).exists() and shutil.which("Xvfb")):
        pytest.skip("Wine (wine64) and Xvfb are needed")
    display = Display()
    prefix = os.environ.get("WINEPREFIX") or str(tmp_path_factory.mktemp("wineprefix"))
    session = Wine(prefix, display)
    yield session
    session.close()
    display.close()
