"""The single-byte tables of core/charset/single_byte_tables.cc against
Python's codecs.

The generator check catches a hand edit of the generated file; the parse of
the checked-in rows catches a wrong codec or a wrong byte in the generator
itself, since it reads the file without the generator's code.
"""

import pathlib
import re
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLES = ROOT / "core" / "charset" / "single_byte_tables.cc"

CODECS = {
    "iso-8859-1": "latin-1",
    "iso-8859-2": "iso8859-2",
    "iso-8859-15": "iso8859-15",
    "windows-1250": "cp1250",
    "windows-1251": "cp1251",
    "windows-1252": "cp1252",
    "ibm437": "cp437",
    "ibm850": "cp850",
    "macintosh": "mac_roman",
}


def checked_in_rows() -> dict:
    text = TABLES.read_text(encoding="utf-8")
    rows = {}
    pattern = r'SingleByteTable::build\("([^"]+)", \{\{(.*?)\}\}\);'
    for name, body in re.findall(pattern, text, re.S):
        body = re.sub(r"//[^\n]*", "", body)
        rows[name] = [int(cell, 16) for cell in re.findall(r"0x[0-9A-Fa-f]+", body)]
    return rows


def test_generated_file_is_up_to_date():
    run = subprocess.run([sys.executable, str(ROOT / "tools" / "gen_charset_tables.py"), "--check"],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr


@pytest.mark.parametrize("name", sorted(CODECS))
def test_table_matches_python_codec(name):
    row = checked_in_rows()[name]
    assert len(row) == 128
    for byte in range(0x80, 0x100):
        try:
            expected = ord(bytes([byte]).decode(CODECS[name]))
        except UnicodeDecodeError:
            expected = 0xFFFD  # unassigned
        assert row[byte - 0x80] == expected, f"{name} byte 0x{byte:02x}"


def test_every_single_byte_set_has_a_table():
    assert sorted(checked_in_rows()) == sorted(CODECS)
