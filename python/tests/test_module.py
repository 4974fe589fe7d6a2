import re

import vorthal
from vorthal import _native


def test_module_constants():
    assert _native.__version__ == vorthal.__version__ == "0.1.13"
    assert _native.IPC_DICTIONARY_IDS_KEY == "VORTHAL:ipc:dictionary-ids"
    for name, value in [("DEFAULT_STREAM_BATCH_SIZE", 65536), ("DEFAULT_FETCH_BYTE_SIZE", 1048576)]:
        constant = getattr(_native, name)
        assert type(constant) is int and constant == value, name


def test_bridge_rowheader_is_the_published_expression():
    rowheader = _native.ULBRIDGE_ROWHEADER
    assert len(rowheader) == 231 and rowheader.endswith(") ")
    pattern = re.compile(rowheader)
    assert list(pattern.groupindex) == [
        "timestamp", "msgthreadid", "msgsessionid", "msgctxid", "msgseqnum", "msgpluginid", "level"]
    line = "2024-03-01 09:30:00.123_456 [17-0a1b2c3d:00000000ff:42] [FIX.ENGINE] (INFO) 8=FIX.4.4"
    match = pattern.match(line)
    assert match and match["msgseqnum"] == "42" and match["level"] == "INFO"
    assert pattern.match(line[match.end():]) is None


def test_module_shape():
    assert _native.__name__ == "vorthal._native"
    assert _native.__doc__ == ""
    # Every added name is listed in __all__, in the order start-up added it.
    assert _native.__all__[-5:] == [
        "__version__", "IPC_DICTIONARY_IDS_KEY", "DEFAULT_STREAM_BATCH_SIZE",
        "DEFAULT_FETCH_BYTE_SIZE", "ULBRIDGE_ROWHEADER"]
    assert all(hasattr(_native, name) for name in _native.__all__)
