#!/usr/bin/python3
"""Screenshots of the launcher's windows under Wine, for looking at them:

    /usr/bin/python3 tests/e2e/windows/screenshots.py [OUTPUT_FOLDER]

writes into build/screenshots/ (or OUTPUT_FOLDER):
    splash.png            a 400 x 300 splash picture on the 1024 x 768 screen
    splash-png.png        a PNG splash with transparent rounded corners and a half-transparent
                          edge, over a screen painted grey
    dialog.png            the JRE Not Found dialog as it opens
    dialog-link.png       its message and link, three times enlarged
    dialog-hover.png      the mouse resting on the link: the tooltip
    browser.png           the shell's folder browser over the dialog
    dialog-browsed.png    the dialog after browsing to a Java home: OK enabled
    dialog-visited.png    the link after it was opened: the visited colour
    dialog-200.png        the dialog on a screen at 192 DPI (200 %)

It uses a Wine prefix of its own (build/screenshots/wineprefix) in which Wine
draws the window frames itself, since the private X server has no window
manager. Needs scripts/build windows first."""

import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2]))
from e2e.harness import (ROOT, App, Display, Programs, Wine, bitmap_bytes, fill_root, make_java_home,  # noqa: E402
                         png_bytes, wait_for, win_path)
from e2e.windows.dialog import ADDRESS, NOT_FOUND, TITLE  # noqa: E402


def rounded_picture(path, width=400, height=240, radius=40):
    """A gradient with rounded transparent corners and a half-transparent
    bottom edge."""
    def colour(x, y):
        dx = max(radius - x, x - (width - 1 - radius), 0)
        dy = max(radius - y, y - (height - 1 - radius), 0)
        if dx * dx + dy * dy > radius * radius:
            return (0, 0, 0, 0)
        if y >= height - 30:
            return (30, 60, 200, 128)
        return (40 + x // 4, 90, 200 - y // 2, 255)
    path.write_bytes(png_bytes(width, height, colour))


def splash_picture(path):
    """A gradient inside a 4-pixel orange frame, so that its edges show."""
    def colour(x, y):
        if x < 4 or y < 4 or x >= 396 or y >= 296:
            return (240, 160, 48)
        return (40 + x // 4, 60, 160 - y // 3)
    path.write_bytes(bitmap_bytes(400, 300, colour))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "build" / "screenshots"
    missing = Programs("x64").missing()
    if missing:
        sys.exit("not built: " + ", ".join(missing))
    out.mkdir(parents=True, exist_ok=True)
    work = out / "work"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir()

    screen = Display()
    wine = None
    try:
        wine = Wine("x64", out / "wineprefix", screen)
        wine.set_reg(r"HKCU\Software\Wine\X11 Driver", "Decorated", "N")
        # Opening the link records the address instead of starting a browser.
        record = work / "opened.jsonl"
        wine.set_reg(r"HKCR\https\shell\open\command", None,
                     '"%s" record %s "%%1"' % (win_path(wine.programs.robot), win_path(record)))
        home = make_java_home(wine.prefix / "drive_c" / "Java" / "jre1.8", wine.programs.standin, ("client",))
        app = App(wine, work / "app", name="app.exe")
        splash_picture(app.folder / "splash.bmp")
        robot = wine.robot

        # The splash, while main runs for a few seconds.
        app.settings(java={"JRE Path": win_path(home)}, display={"Splash Screen": "splash.bmp"})
        launch = app.open(env={"STANDIN_MAIN_SLEEP_MS": "4000"})
        robot("dialog", "--class", "SplashScreenWindow")
        time.sleep(0.5)
        screen.screenshot(out / "splash.png")
        launch.wait()

        # A PNG with transparency over a grey screen.
        rounded_picture(app.folder / "splash.png")
        app.settings(java={"JRE Path": win_path(home)}, display={"Splash Screen": "splash.png"})
        fill_root(screen, (128, 128, 128))
        launch = app.open(env={"STANDIN_MAIN_SLEEP_MS": "4000"})
        robot("dialog", "--class", "SplashScreenWindow")
        time.sleep(0.5)
        screen.screenshot(out / "splash-png.png")
        launch.wait()
        fill_root(screen, (0, 0, 0))

        # The dialog at 200 %.
        desktop = r"HKCU\Control Panel\Desktop"
        wine.reg("add", desktop, "/v", "LogPixels", "/t", "REG_DWORD", "/d", "192", "/f")
        app.settings(java=NOT_FOUND)
        launch = app.open()
        robot("dialog", "--title", TITLE)
        time.sleep(0.5)
        screen.screenshot(out / "dialog-200.png")
        robot("press", "--title", TITLE, "--id", "2")
        launch.wait()
        wine.reg("add", desktop, "/v", "LogPixels", "/t", "REG_DWORD", "/d", "96", "/f")

        # The dialog.
        app.settings(java=NOT_FOUND)
        launch = app.open()
        dialog = robot("dialog", "--title", TITLE)
        time.sleep(0.5)
        screen.screenshot(out / "dialog.png")
        l, t, r, b = dialog["rect"]
        subprocess.run(["convert", str(out / "dialog.png"), "-crop", "%dx%d+%d+%d" % (r - l, (b - t) // 2, l, t),
                        "+repage", "-scale", "300%", str(out / "dialog-link.png")], check=True)

        robot("move", "--title", TITLE, "--id", "205", "--at", "20,5")
        wait_for(lambda: any(t["visible"] for t in robot("tooltip", "--title", TITLE, "--id", "205")["tips"]), 5)
        time.sleep(0.3)
        screen.screenshot(out / "dialog-hover.png")
        robot("move", "--title", TITLE, "--id", "203")

        robot("press", "--title", TITLE, "--id", "202")
        robot("dialog", "--title", "Browse for Folder")
        time.sleep(0.8)
        screen.screenshot(out / "browser.png")
        robot("browse", "--title", "Browse for Folder", "--path", "C:\\Java\\jre1.8")
        wait_for(lambda: [c for c in robot("dialog", "--title", TITLE)["controls"] if c["id"] == 1][0]["enabled"], 10)
        time.sleep(0.3)
        screen.screenshot(out / "dialog-browsed.png")

        robot("key", "--title", TITLE, "--id", "205", "--key", "space")
        wait_for(lambda: record.exists() and ADDRESS in record.read_text(), 20)
        time.sleep(0.3)
        screen.screenshot(out / "dialog-visited.png")
        robot("press", "--title", TITLE, "--id", "2")
        launch.wait()
    finally:
        if wine is not None:
            wine.close()
        screen.close()
    for name in sorted(p.name for p in out.glob("*.png")):
        print(out / name)


if __name__ == "__main__":
    main()
