"""A real Java VM that dies of a fatal error once it runs (out of memory
with -XX:+CrashOnOutOfMemoryError, which HotSpot documents as a crash with
its error report): the report goes to the application's log folder beside
its startup cache unless the user named a file, the launcher says on
standard error where it is, and the exit code is the VM's."""

CRASH = "-Xmx24m -XX:+CrashOnOutOfMemoryError -XX:-CreateCoredumpOnCrash"
TOLD = "The application stopped unexpectedly: its Java VM met a fatal error. The VM's report is in %s"


def test_the_report_goes_to_the_log_folder_and_is_named(jdk, app, settings, tmp_path):
    cache = tmp_path / "cache home"
    run = app(settings("fixture.Allocate", jdk=jdk, vm=CRASH), env={"XDG_CACHE_HOME": str(cache)})

    [folder] = (cache / "kx-launcher" / "logs").iterdir()
    assert folder.name.startswith("app-")
    [report] = folder.glob("hs_err_pid*.log")
    assert "A fatal error has been detected by the Java Runtime Environment" in report.read_text(errors="replace")
    assert (TOLD % report) + "\n" in run.stderr, run.describe()
    # HotSpot's own end after its report, without a core dump.
    assert run.code == 1, run.describe()


def test_the_users_own_error_file_is_kept(jdk, app, settings, tmp_path):
    cache = tmp_path / "cache"
    reports = tmp_path / "my reports"
    reports.mkdir()
    vm = CRASH + ' -XX:ErrorFile="%s/vm %%p.log"' % reports
    run = app(settings("fixture.Allocate", jdk=jdk, vm=vm), env={"XDG_CACHE_HOME": str(cache)})

    [report] = reports.glob("vm *.log")
    assert (TOLD % report) + "\n" in run.stderr, run.describe()
    assert not (cache / "kx-launcher" / "logs").exists()
    assert run.code == 1, run.describe()

