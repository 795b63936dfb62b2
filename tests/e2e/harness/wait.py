"""Waiting for something a program does, without a fixed sleep."""

import time


def wait_for(predicate, seconds=15, step=0.2):
    """Polls until predicate() is true, at most `seconds`; its last value."""
    deadline = time.monotonic() + seconds
    value = predicate()
    while not value and time.monotonic() < deadline:
        time.sleep(step)
        value = predicate()
    return value
