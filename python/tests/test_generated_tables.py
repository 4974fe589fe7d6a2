"""Generated test tables of the core stay in step with their generators.

The arithmetic cases in core/scalar/arithmetic_test.cc are computed by
tools/gen_arithmetic_cases.py with Python's exact integers and fractions; a
hand edit of the table, or a change of the generator that was not re-run,
fails here.
"""

import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def test_arithmetic_cases_are_current():
    result = subprocess.run(
        [sys.executable, str(ROOT / "tools" / "gen_arithmetic_cases.py"), "--check"],
        capture_output=True, text=True, check=False)
    assert result.returncode == 0, result.stdout + result.stderr
