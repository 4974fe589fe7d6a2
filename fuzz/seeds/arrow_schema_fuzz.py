"""Writes seed IPC schemas for arrow_schema_fuzz into the folder given.

    python fuzz/seeds/arrow_schema_fuzz.py build/fuzz/corpus/arrow_schema_fuzz

Each seed is the IPC serialization of one Arrow schema: plain leaves, nested
layouts, dictionaries with the dictionary-id sidecar, and the extension
entries that the import reads.
"""
import pathlib
import sys

import pyarrow as pa


def ext(name, metadata=None):
    entries = {"ARROW:extension:name": name}
    if metadata is not None:
        entries["ARROW:extension:metadata"] = metadata
    return entries


def schemas():
    yield pa.schema([pa.field("a", pa.int32()), pa.field("b", pa.utf8(), False)])
    yield pa.schema(
        [
            pa.field("l", pa.list_(pa.field("item", pa.float64()))),
            pa.field("m", pa.map_(pa.utf8(), pa.int64())),
            pa.field("s", pa.struct([pa.field("x", pa.date32()), pa.field("y", pa.time64("ns"))])),
            pa.field("u", pa.dense_union([pa.field("i", pa.int8()), pa.field("t", pa.utf8())])),
            pa.field("r", pa.run_end_encoded(pa.int32(), pa.utf8())),
            pa.field("f", pa.list_(pa.int16(), 3)),
            pa.field("v", pa.list_view(pa.int32())),
        ],
        metadata={"comment": "nested", "FIELD:init": "true"},
    )
    yield pa.schema(
        [
            pa.field("d", pa.dictionary(pa.int32(), pa.utf8())),
            pa.field("e", pa.list_(pa.field("item", pa.dictionary(pa.int8(), pa.binary())))),
        ],
        metadata={"VORTHAL:ipc:dictionary-ids": "v1;0=42;1.0=-7"},
    )
    yield pa.schema(
        [
            pa.field("s", pa.utf8(), metadata=ext("vorthal.string", '{"layout":"ascii"}')),
            pa.field("f", pa.binary(4), metadata=ext("vorthal.string", '{"layout":"fixed_utf8","fixed":4}')),
            pa.field("b", pa.binary(8), metadata=ext("vorthal.bytes", '{"layout":"fixed_binary","fixed":8}')),
            pa.field("g", pa.binary(), metadata=ext("geoarrow.wkb", '{"crs":"EPSG:4326","edges":"spherical"}')),
            pa.field("id", pa.binary(16), metadata=ext("arrow.uuid")),
            pa.field("c", pa.utf8(), metadata=ext("vorthal.isin")),
            pa.field("w", pa.utf8(), metadata=ext("vorthal.url")),
            pa.field(
                "x",
                pa.struct([pa.field("metadata", pa.binary(), False), pa.field("value", pa.binary())]),
                metadata=ext("arrow.parquet.variant", ""),
            ),
        ]
    )
    yield pa.schema(
        [
            pa.field("t", pa.timestamp("us", "Europe/Paris")),
            pa.field("d", pa.decimal128(20, 4)),
            pa.field("i", pa.month_day_nano_interval()),
            pa.field("z", pa.duration("ms")),
            pa.field("h", pa.float16()),
            pa.field("n", pa.null()),
        ]
    )


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for i, schema in enumerate(schemas()):
        (out / f"seed-{i}").write_bytes(schema.serialize().to_pybytes())


if __name__ == "__main__":
    main()
