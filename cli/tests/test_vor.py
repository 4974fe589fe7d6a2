import os
import subprocess

import pytest


def run(vor, *args, **env):
    return subprocess.run([vor, *args], capture_output=True, text=True,
                          env={**os.environ, "NO_COLOR": "1", **env})


@pytest.mark.parametrize("flag", ["--help", "-h"])
def test_help_exits_0(vor, flag):
    result = run(vor, flag)
    assert result.returncode == 0
    assert result.stdout.startswith("The vorthal command line: manage a FIX dictionary from a terminal.")
    assert "fix" in result.stdout


def test_version(vor):
    result = run(vor, "--version")
    assert (result.returncode, result.stdout) == (0, "vor 0.1.13\n")


@pytest.mark.parametrize("args", [
    pytest.param([], id="no-command"),
    pytest.param(["--no-such-flag"], id="unknown-flag"),
    pytest.param(["no-such-command"], id="unknown-command"),
])
def test_usage_error_exits_2(vor, args):
    result = run(vor, *args)
    assert result.returncode == 2
    assert result.stdout == ""
    assert result.stderr


def test_process_allocator_is_mimalloc(vor):
    # mimalloc announces itself when asked to be verbose: it is loaded and
    # initialised as the process's allocator.
    result = run(vor, "--version", MIMALLOC_VERBOSE="1")
    assert result.returncode == 0
    assert "mimalloc" in result.stderr
