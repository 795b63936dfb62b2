"""Java's standard streams sent into files under Wine ("Output File" and
"Error File"), and the files' names as launcher text in the ANSI code page."""

from e2e.harness import java_settings, win_path


def test_launcher_text_is_decoded_with_the_code_page(app):
    # The file name is launcher text in the ANSI code page: decoded with the
    # runtime's native encoding, not its default charset (UTF-8 since Java 18).
    home = app.home("jre")
    settings = java_settings(home)
    settings["Application"] = {"Output File": "sortie-\u00e9t\u00e9.txt"}
    app.write_settings(settings)

    outcome = app.start(env={"STANDIN_DEFAULT_CHARSET": "UTF-8", "STANDIN_MAIN_OUT": "bonjour"})

    assert [e["file"] for e in outcome.logged("set_out")] == ["sortie-\u00e9t\u00e9.txt"]
    assert "bonjour" in (app.folder / "sortie-\u00e9t\u00e9.txt").read_text()


def test_standard_streams_redirected_to_files(app):
    home = app.home("jre")
    settings = java_settings(home)
    settings["Application"] = {"Output File": "out.txt", "Error File": win_path(app.folder / "err.txt")}
    app.write_settings(settings)
    (app.folder / "out.txt").write_text("old contents")

    outcome = app.start(env={"STANDIN_MAIN_OUT": "to out", "STANDIN_MAIN_ERR": "to err"})

    assert outcome.code == 0
    assert [e["file"] for e in outcome.logged("set_out")] == ["out.txt"]
    assert [e["file"] for e in outcome.logged("set_err")] == [win_path(app.folder / "err.txt")]
    # Relative to the current directory, and emptied first.
    assert "old contents" not in (app.folder / "out.txt").read_text()
    assert "to out" in (app.folder / "out.txt").read_text()
    assert "to err" in (app.folder / "err.txt").read_text()
