"""A Java VM that dies of a fatal error after it started, under Wine with the
stand-in (which writes its report where -XX:ErrorFile says, as HotSpot does,
and calls the abort hook): the report lands in the application's log folder
in %LOCALAPPDATA% unless the user named a file, the user is told in a box
where it is, and the exit code is the VM's."""

import pytest

from e2e.harness import java_settings, win_path

VOLATILE_ENVIRONMENT = r"HKCU\Volatile Environment"
CRASHED = "The application stopped unexpectedly: its Java VM met a fatal error. The VM's report is in %s"


def fnv1a(text):
    value = 14695981039346656037
    for byte in text.encode("utf-8"):
        value = ((value ^ byte) * 1099511628211) % (1 << 64)
    return "%016x" % value


@pytest.fixture
def local_app_data(wine, tmp_path):
    """A %LOCALAPPDATA% of the test's own, with a space in its name, for
    every program it starts; the prefix's own back afterwards."""
    folder = tmp_path / "local app data"
    folder.mkdir()
    before = wine.reg_value(VOLATILE_ENVIRONMENT, "LOCALAPPDATA")
    wine.set_reg(VOLATILE_ENVIRONMENT, "LOCALAPPDATA", win_path(folder))
    yield folder
    if before is None:
        wine.delete_reg(VOLATILE_ENVIRONMENT, "LOCALAPPDATA")
    else:
        wine.set_reg(VOLATILE_ENVIRONMENT, "LOCALAPPDATA", before)


def test_the_report_goes_to_the_log_folder_and_the_user_is_told(app, local_app_data):
    app.write_settings(java_settings(app.home("jre")))

    outcome = app.start(env={"STANDIN_MAIN_CRASH": "1"})

    folder = local_app_data / "kx-launcher" / "logs" / ("tool-" + fnv1a(win_path(app.exe)))
    option = "-XX:ErrorFile=" + win_path(folder) + "\\hs_err_pid%p.log"
    assert outcome.logged("create_java_vm")[0]["options"] == ["-Djava.class.path=app.jar",
                                                             "-Dsun.java.command=com.example.App", option]
    [fatal] = outcome.logged("fatal_error")
    report = fatal["detail"][0]
    assert report == win_path(folder) + "\\hs_err_pid%d.log" % fatal["pid"]
    assert (folder / ("hs_err_pid%d.log" % fatal["pid"])).is_file()
    assert outcome.texts() == [CRASHED % report]
    assert outcome.code == 1


def test_the_users_own_error_file_is_kept_and_named(app, local_app_data):
    app.write_settings(java_settings(app.home("jre"), **{
        "Virtual Machine Parameters": '-Xss1m -XX:ErrorFile="%KX_APP_HOME%\\crash reports\\vm %p.log"'}))
    (app.folder / "crash reports").mkdir()

    outcome = app.start(env={"STANDIN_MAIN_CRASH": "1"})

    option = "-XX:ErrorFile=" + win_path(app.folder) + "\\crash reports\\vm %p.log"
    assert outcome.logged("create_java_vm")[0]["options"] == ["-Djava.class.path=app.jar",
                                                             "-Dsun.java.command=com.example.App", "-Xss1m", option]
    [fatal] = outcome.logged("fatal_error")
    assert (app.folder / "crash reports" / ("vm %d.log" % fatal["pid"])).is_file()
    assert outcome.texts() == [CRASHED % fatal["detail"][0]]
    assert not (local_app_data / "kx-launcher" / "logs").exists()
    assert outcome.code == 1
