import os
import pathlib

import pytest


@pytest.fixture(scope="session")
def vor():
    path = pathlib.Path(os.environ.get("VORTHAL_VOR", pathlib.Path(__file__).parents[2] / "build/dev/vor"))
    if not path.exists():
        pytest.fail(f"vor is not built at {path}; run scripts/build.sh")
    return str(path)
