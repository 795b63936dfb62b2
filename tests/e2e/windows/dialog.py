"""The JRE Not Found dialog, as the dialog and link tests and screenshots.py
know it."""

TITLE = "JRE Not Found"
ADDRESS = "https://adoptium.net/"
# No registered runtime of the test machine reaches version 42, so a start
# with this setting always ends in the dialog.
NOT_FOUND = {"Minimum Version": "42"}
