"""Today's runtimes under the emulated 32-bit Wine: a runtime of the other
architecture is refused before it is loaded, and the user is told which
launcher to use."""

from e2e.harness import MINUS_ONE, Programs, read_log

from .conftest import full_settings


def test_a_runtime_of_the_other_architecture_is_refused_with_a_word_on_which_build_to_use(make_app):
    # The bundled runtime is 64-bit: the 32-bit launcher never tries to load
    # it (which would fail with error 193) and says in the JRE Not Found
    # dialog which launcher to use.
    app = make_app(full_settings(), Programs("x64").standin / "jvm.dll")

    run = app.start("arg", timeout=60)

    boxes = run.of("box")
    assert [b["caption"] for b in boxes] == ["JRE Not Found"], run.describe()
    message = [c["text"] for c in boxes[0]["controls"] if c["id"] == 203]
    assert message == ["Java runtimes were found, but only for 64-bit (x64), and this launcher is built for "
                       "32-bit (x86): use the launcher built for 64-bit (x64).\n\nThe Java Runtime Environment "
                       "(JRE) was not found. Please  download and install a JRE (latest version) from:"]
    assert run.status == 0 and run.exit_code == MINUS_ONE, run.describe()
    assert read_log(app.log) == []
