"""Smoke tests of the 32-bit (i686) console build under the emulated 32-bit
Wine: Java's output through a pipe and the code of System.exit, a failure as
a line on standard error with the exit code -1, and Ctrl+C reaching the VM;
never a window."""

from e2e.harness import MINUS_ONE, win_path

from .conftest import full_settings, without


def test_output_through_a_pipe_and_the_code_of_system_exit(make_app):
    app = make_app(full_settings(), console=True)

    run = app.start("first", pipe=True, timeout=60,
                    env={"STANDIN_MAIN_OUT": "hello from main\n", "STANDIN_MAIN_EXIT": "3"})

    assert run.code == 3, run.describe()
    assert run.streams() == (b"hello from main\r\n", b"")
    assert [a["text"] for a in run.main_args()] == ["first"]
    assert run.windows() == []


def test_a_failure_is_a_line_on_standard_error(make_app):
    app = make_app(without("Class Path", "Class Path"), console=True)

    run = app.start(pipe=True, timeout=60)

    assert run.streams() == (b"", b"Java Class Path was not specified in INI file.\r\n"), run.describe()
    assert run.code == MINUS_ONE
    assert run.windows() == []


def test_ctrl_c_reaches_the_vm(make_app, tmp_path):
    app = make_app(full_settings(), console=True)
    trace = tmp_path / "trace.txt"

    run = app.start(console=True, ctrl_c_on=(app.log, '"event":"main"'), timeout=90,
                    env={"STANDIN_MAIN_SLEEP_MS": "80000", "KX_LAUNCHER_TRACE": win_path(trace)})

    assert run.of("ctrl_c") == [{"event": "ctrl_c", "sent": True}], run.describe()
    assert run.code == 130, run.describe()
    assert [e["detail"] for e in run.logged("interrupted")] == [["CTRL_C_EVENT"]]
    assert "exit code 130 (System.exit)" in trace.read_text(encoding="cp1252")
