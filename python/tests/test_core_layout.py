"""The layout rules of core/ that the compiler does not check.

- Every folder of core/ has a layer in ARCHITECTURE.md's folder table, and no
  file includes a folder of a higher layer.
- Every test file keeps its helpers in a namespace of its own
  (vorthal::<folder>_<file>), so that test files compile together in unity
  batches without colliding.
"""

import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
CORE = ROOT / "core"
INCLUDE = re.compile(r'^#include "core/([^"]+)"', re.MULTILINE)


def folder_layers() -> dict:
    """Folder name ('' for the root) -> layer, from ARCHITECTURE.md's table."""
    text = (ROOT / "ARCHITECTURE.md").read_text(encoding="utf-8")
    layers = {}
    for layer, folder in re.findall(r"^\| (\d)[^|]*\| `([a-z_]+)/`", text, re.MULTILINE):
        layers["" if folder == "core" else folder] = int(layer)
    return layers


def folder_of(relative: str) -> str:
    return relative.split("/")[0] if "/" in relative else ""


def sources():
    return sorted(p for p in CORE.rglob("*") if p.suffix in (".h", ".cc"))


def test_every_folder_has_a_layer():
    layers = folder_layers()
    assert "" in layers and "scalar" in layers and "arrow" in layers
    folders = {folder_of(p.relative_to(CORE).as_posix()) for p in sources()}
    assert sorted(folders - layers.keys()) == []


def test_no_include_runs_to_a_higher_layer():
    layers = folder_layers()
    upward = []
    for path in sources():
        relative = path.relative_to(CORE).as_posix()
        own = layers[folder_of(relative)]
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if layers.get(folder_of(included), 99) > own:
                upward.append(f"{relative} includes core/{included}")
    assert upward == []


def test_each_test_file_has_a_namespace_of_its_own():
    wrong = []
    for path in sorted(CORE.rglob("*_test.cc")):
        relative = path.relative_to(CORE).with_suffix("").as_posix()
        namespace = "vorthal::" + relative.replace("/", "_")
        text = path.read_text(encoding="utf-8")
        if f"\nnamespace {namespace} {{\nnamespace {{\n" not in text:
            wrong.append(relative)
    assert wrong == []
