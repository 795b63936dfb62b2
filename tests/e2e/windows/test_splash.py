# The splash window under Wine: its class, styles and place for pictures of known size on a 1024 x 768 screen, PNG with transparency, JPEG, GIF and BMP on the screen, the scaled pictures at 192 DPI, the jar's picture, its end at the application's first window and before an error box, the switches that suppress it, pictures that cannot be shown, and the application ID as the process reports it.
import time
import zipfile

import pytest

from e2e.harness import (CS_DBLCLKS, CS_DROPSHADOW, CS_SAVEBITS, MINUS_ONE, WS_BORDER, WS_CAPTION, WS_EX_TOOLWINDOW,
                         WS_POPUP, WS_THICKFRAME, bitmap_bytes, convert_picture, fill_root, make_java_home, png_bytes,
                         read_log, screen_pixel, win_path)

# main keeps running this long, so that the robot sees the splash.
MAIN_RUNS = {"STANDIN_MAIN_SLEEP_MS": "1500"}


@pytest.fixture
def java_home(tmp_path, programs):
    return make_java_home(tmp_path / "jre", programs.standin, ("client",))


def splash_windows(launch):
    return [e for e in launch.of("window") if e["class"] == "SplashScreenWindow"]


def test_splash_window_is_centred_with_its_class_and_styles(app, java_home):
    cases = [
        # name, width, height, expected rect on 1024 x 768
        ("400 x 300", 400, 300, [312, 234, 712, 534]),
        ("odd free space", 901, 101, [61, 333, 962, 434]),
        # -77 / 2 is -38 toward zero (not -39): the picture overhangs both edges.
        ("wider than the screen", 1101, 60, [-38, 354, 1063, 414]),
    ]
    for name, width, height, rect in cases:
        picture = app.folder / ("splash-%dx%d.bmp" % (width, height))
        picture.write_bytes(bitmap_bytes(width, height))
        app.settings(java={"JRE Path": win_path(java_home)}, display={"Splash Screen": picture.name})
        launch = app.open(env=MAIN_RUNS).wait()
        windows = splash_windows(launch)
        assert len(windows) == 1, "%s: %s" % (name, launch.describe())
        w = windows[0]
        assert w["rect"] == rect, name
        assert w["title"] == "", name
        assert w["style"] & WS_POPUP, name
        assert not w["style"] & (WS_CAPTION | WS_BORDER | WS_THICKFRAME), name
        assert w["exstyle"] & WS_EX_TOOLWINDOW, name
        assert launch.exit_code == 0, "%s: %s" % (name, launch.describe())


def test_shadow_only_for_exactly_true(app, java_home):
    picture = app.folder / "splash.bmp"
    picture.write_bytes(bitmap_bytes(40, 30))
    for value, shadow in [("true", True), ("True", False), ("yes", False), ("1", False), (None, False)]:
        app.settings(java={"JRE Path": win_path(java_home)},
                     display={"Splash Screen": picture.name, "Splash Screen Shadow": value})
        launch = app.open(env=MAIN_RUNS).wait()
        windows = splash_windows(launch)
        assert len(windows) == 1, "%r: %s" % (value, launch.describe())
        style = windows[0]["classStyle"]
        assert style & (CS_DBLCLKS | CS_SAVEBITS) == CS_DBLCLKS | CS_SAVEBITS, value
        assert bool(style & CS_DROPSHADOW) == shadow, "%r: class style %#x" % (value, style)


def test_the_splash_ends_before_an_error_box(app, java_home):
    picture = app.folder / "splash.bmp"
    picture.write_bytes(bitmap_bytes(200, 100))
    cases = [
        # name, settings, environment, message
        ("no class path: before the VM", {"class_path": None}, {},
         "Java Class Path was not specified in INI file."),
        ("main class not found: after the VM", {}, {"STANDIN_CLASSES": "other/Main"},
         "Could not find the main class com/example/App."),
    ]
    for name, settings, env, message in cases:
        app.settings(java={"JRE Path": win_path(java_home), "Main Class": "com.example.App"},
                     display={"Splash Screen": picture.name}, **settings)
        launch = app.open(press="ok", env=env).wait()
        boxes = launch.of("box")
        assert len(boxes) == 1, "%s: %s" % (name, launch.describe())
        assert boxes[0]["text"].rstrip("\r\n") == message, name
        # Nothing lies over the box, and like every box it has no owner.
        assert boxes[0]["owner"] == 0, name
        assert launch.exit_code == MINUS_ONE, name


def test_splash_switches(app, java_home):
    picture = app.folder / "splash.bmp"
    picture.write_bytes(bitmap_bytes(64, 48))
    app.settings(java={"JRE Path": win_path(java_home)}, display={"Splash Screen": picture.name})
    cases = [
        # arguments, splash shown, what main receives
        ("-nosplash", False, ["-nosplash"]),
        ("one /nosplash two", False, ["one", "/nosplash", "two"]),
        ("-NoSplash", True, ["-NoSplash"]),
        ("-nosplash2", True, ["-nosplash2"]),
        ("", True, []),
    ]
    for arguments, shown, args in cases:
        app.log.unlink(missing_ok=True)
        launch = app.open(arguments, env=MAIN_RUNS).wait()
        assert bool(splash_windows(launch)) == shown, "%r: %s" % (arguments, launch.describe())
        assert launch.exit_code == 0, arguments
        mains = [e for e in read_log(app.log) if e["event"] == "main"]
        assert len(mains) == 1, arguments
        assert [a["text"] for a in mains[0]["args"]] == args, arguments


def test_a_picture_that_cannot_be_shown_shows_no_window(app, java_home):
    whole = bitmap_bytes(120, 90)
    cases = [
        ("missing", None),
        ("broken PNG", rounded(120, 90)[:300]),
        ("a PNG whose pixels are garbage", rounded(120, 90)[:60] + bytes(range(256)) * 4),
        ("text", b"this is no picture\r\n" * 10),
        ("truncated", whole[: len(whole) // 2]),
        ("header only", whole[:54]),
        ("empty", b""),
        ("PNG named .bmp", b"\x89PNG\r\n\x1a\n" + b"\0" * 200),
    ]
    for name, content in cases:
        picture = app.folder / "picture.bmp"
        picture.unlink(missing_ok=True)
        if content is not None:
            picture.write_bytes(content)
        app.log.unlink(missing_ok=True)
        app.settings(java={"JRE Path": win_path(java_home)}, display={"Splash Screen": picture.name})
        launch = app.open(env=MAIN_RUNS).wait()
        # No window at all: no empty frame, no garbage picture.
        assert launch.of("window") == [] and launch.of("box") == [], "%s: %s" % (name, launch.describe())
        assert launch.exit_code == 0, name
        assert [e["event"] for e in read_log(app.log)].count("main") == 1, "%s: the launch goes on" % name


# ---------------------------------------------------------------- pictures on the screen

RED, BLUE = (220, 30, 30), (30, 60, 220)


def rounded(width, height, corner=16):
    """An opaque red picture whose corners are transparent squares."""
    def colour(x, y):
        inside = corner <= x < width - corner or corner <= y < height - corner
        return RED + (255,) if inside else (0, 0, 0, 0)
    return png_bytes(width, height, colour)


def shown_splash(app, display, tmp_path, env=None, arguments=""):
    """Starts the app, waits until its splash is on the screen and takes a
    screenshot; returns (splash window, screenshot)."""
    launch = app.open(arguments, env=dict(MAIN_RUNS, STANDIN_MAIN_SLEEP_MS="3000", **(env or {})))
    found = app.wine.robot("dialog", "--class", "SplashScreenWindow")
    time.sleep(0.3)
    shot = tmp_path / "shot.png"
    display.screenshot(shot)
    launch.wait()
    assert found.get("event") == "dialog", launch.describe()
    return found, shot


GREEN = (40, 190, 60)


def test_a_png_with_transparent_corners_shows_what_lies_beneath(app, java_home, display, tmp_path):
    def colour(x, y):
        if (x < 16 or x >= 184) and (y < 16 or y >= 84):
            return (0, 0, 0, 0)          # the corners: transparent
        if y >= 84:
            return (0, 0, 255, 128)      # the bottom edge: blue at half opacity
        return RED + (255,)
    (app.folder / "splash.png").write_bytes(png_bytes(200, 100, colour))
    app.settings(java={"JRE Path": win_path(java_home)}, display={"Splash Screen": "splash.png"})
    # Beneath the splash: a green screen, which no picture colour could pass for.
    if not fill_root(display, GREEN):
        pytest.skip("libX11 is needed to paint the screen")
    try:
        window, shot = shown_splash(app, display, tmp_path)
    finally:
        fill_root(display, (0, 0, 0))
    assert window["rect"] == [412, 334, 612, 434]
    for x, y in [(413, 335), (610, 335), (413, 432), (610, 432)]:
        assert screen_pixel(shot, x, y) == GREEN, "corner %d,%d" % (x, y)
    for x, y in [(512, 384), (413, 384), (440, 336)]:
        assert screen_pixel(shot, x, y) == RED, "picture at %d,%d" % (x, y)
    # Half of the blue over half of the green where the screen blends (on
    # Windows); an X screen without a compositor shows a layered window's
    # pixels as given, premultiplied by their alpha: half the blue, never
    # the whole.
    pixel = screen_pixel(shot, 512, 430)
    blended, premultiplied = (GREEN[0] // 2, GREEN[1] // 2, 128), (0, 0, 128)
    assert any(all(abs(a - b) <= 4 for a, b in zip(pixel, want)) for want in (blended, premultiplied)), pixel


def test_jpeg_gif_and_bmp_are_shown(app, java_home, display, tmp_path):
    source = tmp_path / "source.png"
    source.write_bytes(png_bytes(120, 80, lambda x, y: BLUE + (255,)))
    for name in ["splash.jpg", "splash.gif", "splash.bmp"]:
        convert_picture(source, app.folder / name)
        app.settings(java={"JRE Path": win_path(java_home)}, display={"Splash Screen": name})
        window, shot = shown_splash(app, display, tmp_path)
        assert window["rect"] == [452, 344, 572, 424], name
        # JPEG's colours are near, not exact.
        assert all(abs(a - b) <= 6 for a, b in zip(screen_pixel(shot, 512, 384), BLUE)), name


def test_a_picture_from_the_jar_that_names_the_main_class(app, java_home, display, tmp_path):
    with zipfile.ZipFile(app.folder / "app.jar", "w", zipfile.ZIP_DEFLATED) as jar:
        jar.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMain-Class: com.example.App\r\n"
                                              "SplashScreen-Image: images/splash.png\r\n\r\n")
        jar.writestr("images/splash.png", rounded(160, 60))
    app.write_settings({"Java Runtime Environment": {"JRE Path": win_path(java_home)},
                        "Class Path": {"Class Path": "app.jar"}})
    window, shot = shown_splash(app, display, tmp_path)
    assert window["rect"] == [432, 354, 592, 414]
    assert screen_pixel(shot, 512, 384) == RED


def test_the_splash_closes_when_the_application_shows_its_window(app, java_home):
    (app.folder / "splash.png").write_bytes(rounded(200, 100))
    app.settings(java={"JRE Path": win_path(java_home)}, display={"Splash Screen": "splash.png"})
    # main shows its window once the splash is up, then runs on for 4 s.
    launch = app.open(env={"STANDIN_MAIN_WINDOW": "5000", "STANDIN_MAIN_SLEEP_MS": "4000"}).wait()
    (opened,) = [e for e in read_log(app.log) if e["event"] == "app_window"]
    assert opened["detail"] == ["true"], "the splash was up before the window: %s" % launch.describe()
    # Gone at once, while main still runs: not when main returns, 4 s on.
    assert 0 <= opened["result"] < 500, opened
    assert launch.exit_code == 0


def test_at_200_percent_the_scaled_picture_or_the_picture_scaled(app, java_home, display, tmp_path, screen_dpi):
    screen_dpi(192)
    cases = [
        # name, files (name, width, height, colour), shown rect, colour in the middle
        ("@2x beside it", [("splash.png", 100, 50, RED), ("splash@2x.png", 300, 120, BLUE)],
         [362, 324, 662, 444], BLUE),
        ("@200pct beside it", [("splash.png", 100, 50, RED), ("splash@200pct.png", 260, 100, BLUE)],
         [382, 334, 642, 434], BLUE),
        ("@150pct is for 150 %", [("splash.png", 100, 50, RED), ("splash@150pct.png", 150, 75, BLUE)],
         [412, 334, 612, 434], RED),
        ("none: the picture at twice its size", [("splash.png", 100, 50, RED)], [412, 334, 612, 434], RED),
    ]
    for name, files, rect, colour in cases:
        for old in app.folder.glob("splash*.png"):
            old.unlink()
        for file, width, height, fill in files:
            (app.folder / file).write_bytes(png_bytes(width, height, lambda x, y, fill=fill: fill + (255,)))
        app.settings(java={"JRE Path": win_path(java_home)}, display={"Splash Screen": "splash.png"})
        window, shot = shown_splash(app, display, tmp_path)
        assert window["rect"] == rect, name
        assert screen_pixel(shot, 512, 384) == colour, name


E_NOTIMPL = -2147467263


def test_the_application_id_as_the_process_reports_it(app, java_home):
    trace = app.folder / "trace.txt"
    for value, reported in [("Example.Editor.Main.2", "Example.Editor.Main.2"), (None, "")]:
        app.log.unlink(missing_ok=True)
        trace.unlink(missing_ok=True)
        sections = {"Java Runtime Environment": {"JRE Path": win_path(java_home), "Main Class": "com.example.App"},
                    "Class Path": {"Class Path": "app.jar"}}
        if value:
            sections["Application"] = {"Application ID": value}
        app.write_settings(sections)
        launch = app.start(env={"STANDIN_MAIN_APP_ID": "1", "KX_LAUNCHER_TRACE": win_path(trace)})
        assert launch.exit_code == 0, launch.describe()
        (event,) = [e for e in read_log(app.log) if e["event"] == "app_id"]
        lines = [line for line in trace.read_text(errors="replace").splitlines() if "application ID" in line]
        # Set before the VM, and taken by the system...
        assert lines == (["application ID %s: done" % value] if value else []), lines
        # ...which reports it, where it can: Wine 8 keeps none (its function
        # is a stub that says so).
        if event["result"] != E_NOTIMPL:
            assert event["detail"] == [reported], value
