"""The one rule for the environment a launcher under test gets.

A test sees only what it sets itself: variables of the host that the
launcher, the runtime or the stand-in jvm.dll read are left out of every
start, on every host. Each driver builds its children's environment with
launcher_environment(); tests/e2e/conftest.py also takes them out of the test
process's own environment, so that a program a test starts by itself does
not see them either.
"""

import os

# Read by the launcher itself: JAVA_HOME is one of its sources, and
# KX_LAUNCHER_TRACE makes it write its decisions to a file; the launcher sets
# the other KX_ variables for the application.
# Read by the JVM at start-up: options and a class path of their own.
HOST_VARIABLES = frozenset(("JAVA_HOME", "JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS", "CLASSPATH"))
HOST_PREFIXES = ("KX_",
                 # Read by the stand-in jvm.dll (tests/standin/Standin.cpp).
                 "STANDIN_")


def is_host_only(name):
    """Whether a test must never pass the host's value of this variable on."""
    return name in HOST_VARIABLES or name.startswith(HOST_PREFIXES)


def launcher_environment(extra=None, base=None):
    """`base` (default: this process's environment) without the host-only
    variables, then `extra` on top: what a test sets counts."""
    environment = {k: v for k, v in (os.environ if base is None else base).items() if not is_host_only(k)}
    environment.update(extra or {})
    return environment
