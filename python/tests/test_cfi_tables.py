"""The CFI tables of core/codes/cfi_tables.cc against python-stdnum's CFI validation.

The generator check catches a hand edit of the generated file. The other
tests read the checked-in rows without the generator's code and ask
stdnum.cfi.is_valid about codes built from them, so a generator that reads
stdnum's database wrongly is caught too: every category and group pair, every
letter at every attribute position of every group, and a sample of whole
codes.
"""

import pathlib
import random
import re
import string
import subprocess
import sys

from stdnum import cfi  # a test-only peer, pinned in requirements.txt

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLES = ROOT / "core" / "codes" / "cfi_tables.cc"
LETTERS = string.ascii_uppercase


def checked_in_groups() -> dict:
    """(category, group) -> the four lists of allowed letters."""
    text = TABLES.read_text(encoding="utf-8")
    rows = re.findall(r"\{'([A-Z])', '([A-Z])', \{\"([A-Z]*)\", \"([A-Z]*)\", \"([A-Z]*)\", "
                      r"\"([A-Z]*)\"\}\},", text)
    groups = {}
    for category, group, *lists in rows:
        assert (category, group) not in groups, f"{category}{group} twice"
        groups[(category, group)] = lists
    return groups


def decodes(groups: dict, code: str) -> bool:
    """Whether the checked-in rows accept a six-letter code."""
    lists = groups.get((code[0], code[1]))
    return lists is not None and all(c == "X" or c in allowed for c, allowed in zip(code[2:], lists))


def test_generated_file_is_up_to_date():
    run = subprocess.run([sys.executable, str(ROOT / "tools" / "gen_cfi_tables.py"), "--check"],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr


def test_counts():
    groups = checked_in_groups()
    assert len(groups) == 78
    assert "".join(sorted({category for category, _ in groups})) == "CDEFHIJKLMORST"


def test_categories_and_groups_match_stdnum():
    groups = checked_in_groups()
    for category in LETTERS:
        for group in LETTERS:
            code = category + group + "XXXX"
            assert ((category, group) in groups) == cfi.is_valid(code), code


def test_attribute_letters_match_stdnum():
    for (category, group), lists in sorted(checked_in_groups().items()):
        for position in range(4):
            for letter in LETTERS:
                letters = ["X"] * 4
                letters[position] = letter
                code = category + group + "".join(letters)
                allowed = letter == "X" or letter in lists[position]
                assert allowed == cfi.is_valid(code), f"{code}: attribute {position + 1}"


def test_whole_codes_match_stdnum():
    # Positions are checked one at a time above; whole codes catch a table
    # whose letters would depend on the letters before them.
    groups = checked_in_groups()
    rng = random.Random(10962)
    keys = sorted(groups)
    for _ in range(20000):
        category, group = rng.choice(keys)
        lists = groups[(category, group)]
        attributes = "".join(rng.choice(allowed + "X" + rng.choice(LETTERS)) for allowed in lists)
        code = category + group + attributes
        assert decodes(groups, code) == cfi.is_valid(code), code
