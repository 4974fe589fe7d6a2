"""The work of bench/scalar_bench.cc in the Python libraries a user would
otherwise reach for: sorting mixed integers, a set of strings, checked decimal
arithmetic (decimal with a trap on inexact results) and URL parsing
(urllib.parse.urlsplit). Prints nanoseconds per item.

    .venv/bin/python bench/scalar_peers.py
"""

import decimal
import random
import time
import urllib.parse


def per_item(label, count, work, repeat=5):
    best = min(_timed(work) for _ in range(repeat))
    print(f"{label:<40} {best / count * 1e9:10.1f} ns/item")


def _timed(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def main():
    rng = random.Random(42)
    integers = [rng.getrandbits(64) - (1 << 63) for _ in range(100_000)]
    per_item("sort 100k integers", len(integers), lambda: sorted(integers))
    strings = [f"instrument-{i % 5000}" for i in range(100_000)]
    per_item("set of 100k strings", len(strings), lambda: set(strings))

    context = decimal.Context(prec=38, traps=[decimal.Inexact, decimal.Overflow])
    left = [decimal.Decimal(rng.randrange(1, 100_000_000)).scaleb(-4) for _ in range(1024)]
    right = [decimal.Decimal(1 << rng.randrange(20)).scaleb(-2) for _ in range(1024)]
    pairs = list(zip(left, right)) * 100
    for name, op in (("add", context.add), ("multiply", context.multiply),
                     ("divide", context.divide)):
        per_item(f"decimal {name}", len(pairs), lambda op=op: [op(a, b) for a, b in pairs])

    urls = [
        "s3://market-data/trades/2024/01/15/part-00001.parquet?versionId=abc",
        "https://user@example.com:8443/a/b/c.json?x=1&y=2#frag",
        "file:///var/data/fix/capture.log.gz",
    ] * 10_000
    per_item("urllib.parse.urlsplit", len(urls), lambda: [urllib.parse.urlsplit(u) for u in urls])


if __name__ == "__main__":
    main()
