# The splash of the i686 launcher under 32-bit Wine: a PNG read by the Windows Imaging Component in a layered window, closed when main shows the application's window.
from e2e.harness import png_bytes

from .conftest import full_settings


def test_a_png_splash_shows_and_closes_at_the_applications_window(make_app):
    settings = full_settings()
    settings["Display"] = {"Splash Screen": "splash.png"}
    app = make_app(settings)
    (app.folder / "splash.png").write_bytes(
        png_bytes(120, 60, lambda x, y: (0, 0, 0, 0) if x < 8 and y < 8 else (220, 30, 30, 255)))
    launch = app.open(env={"STANDIN_MAIN_WINDOW": "20000", "STANDIN_MAIN_SLEEP_MS": "3000"}, timeout=180).wait()
    splashes = [e for e in launch.of("window") if e["class"] == "SplashScreenWindow"]
    assert len(splashes) == 1, launch.describe()
    assert splashes[0]["rect"] == [452, 354, 572, 414]
    (opened,) = [e for e in app.read_log() if e["event"] == "app_window"]
    assert opened["detail"] == ["true"], opened
    assert 0 <= opened["result"] < 1000, opened
    assert launch.exit_code == 0, launch.describe()
