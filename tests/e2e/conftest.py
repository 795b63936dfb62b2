# Fixtures every end-to-end folder shares: the one environment rule applied
# to the test process, one private X screen, and one Wine session per
# architecture (see README.md beside this file).
import os

import pytest

pytest.register_assert_rewrite("e2e.harness")

from e2e.harness import Display, Programs, Wine, display_unavailable, is_host_only, wine_unavailable  # noqa: E402


@pytest.fixture(scope="session", autouse=True)
def host_environment_cleared(tmp_path_factory):
    """The host's variables that the launcher, the runtime or the stand-in
    read (harness/environment.py) are taken out of this process's own
    environment for the session: no start sees them, whoever makes it. The
    user's settings and caches on Linux go to folders of the session, so that
    no start reads the host user's nor leaves its own behind."""
    user = tmp_path_factory.mktemp("user")
    with pytest.MonkeyPatch.context() as patch:
        for name in [n for n in os.environ if is_host_only(n)]:
            patch.delenv(name)
        patch.setenv("XDG_CONFIG_HOME", str(user / "config"))
        patch.setenv("XDG_CACHE_HOME", str(user / "cache"))
        yield


@pytest.fixture(scope="session")
def display():
    """A private 1024 x 768 X screen for the session."""
    reason = display_unavailable()
    if reason:
        pytest.skip(reason)
    screen = Display()
    yield screen
    screen.close()


@pytest.fixture(scope="session")
def wine(display, tmp_path_factory):
    """64-bit Wine on the session's screen: the prefix named by WINEPREFIX,
    else a fresh one; one persistent wineserver for the session."""
    reason = wine_unavailable("x64")
    if reason:
        pytest.skip(reason)
    prefix = os.environ.get("WINEPREFIX") or str(tmp_path_factory.mktemp("wineprefix"))
    session = Wine("x64", prefix, display)
    yield session
    session.close()


@pytest.fixture(scope="session")
def wine32(display):
    """The emulated 32-bit Wine of scripts/wine32 on the session's screen."""
    reason = wine_unavailable("x86")
    if reason:
        pytest.skip("32-bit Wine tests skipped: " + reason)
    missing = Programs("x86").missing()
    if missing:
        pytest.fail("i686 programs not built (run scripts/build): " + ", ".join(missing))
    session = Wine("x86", display=display)
    yield session
    session.close()
