#!/usr/bin/env python3
"""Writes the generated case table of core/scalar/arithmetic_test.cc: integer
and decimal scalar arithmetic cases with their exact results, computed here
with Python's unbounded integers and fractions, independently of the C++ code.

Each row is {left, operation, right, expected}. A scalar is written
"kind:value" ("i8:-128", "u128:340282366920938463463374607431768211455") and
a decimal "kind:coefficient/scale" ("d64:-1505/2" is -15.05). The expected
text is such a scalar, or "!" followed by the error kind, ": " and the
error's message.

A second table holds binary64 values with their binary16 roundings.

The cases cover every integer width at its boundaries (minimum, maximum, -1,
0 and 1) under the five operations, each pair of widths (mixed signedness
included) at the edges of its promoted width, and decimals at the edges of
128 and 256 bits, their result scales and exact and inexact quotients, plus
seeded random decimal cases.

Usage:
  python3 tools/gen_arithmetic_cases.py            rewrites the table in the
                                                   test file
  python3 tools/gen_arithmetic_cases.py --check    exits 1 when the checked-in
                                                   table differs
  python3 tools/gen_arithmetic_cases.py --stdout   prints the table
"""

import pathlib
import random
import struct
import sys
from fractions import Fraction

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "core" / "scalar" / "arithmetic_test.cc"
BEGIN = "// BEGIN GENERATED CASES (tools/gen_arithmetic_cases.py)\n"
END = "// END GENERATED CASES\n"

INTEGERS = {
    "i8": (8, True), "i16": (16, True), "i32": (32, True), "i64": (64, True),
    "i128": (128, True), "u8": (8, False), "u16": (16, False), "u32": (32, False),
    "u64": (64, False), "u128": (128, False),
}
DECIMAL_BITS = {"d32": 32, "d64": 64, "d128": 128, "d256": 256}
OPS = {"+": "addition", "-": "subtraction", "*": "multiplication", "/": "division",
       "%": "remainder"}


class Failed(Exception):
    def __init__(self, kind, message):
        super().__init__(message)
        self.text = f"!{kind}: {message}"


def int_range(bits, signed):
    if signed:
        return -(1 << (bits - 1)), (1 << (bits - 1)) - 1
    return 0, (1 << bits) - 1


def fits(value, bits, signed=True):
    low, high = int_range(bits, signed)
    return low <= value <= high


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def trunc_rem(a, b):
    r = abs(a) % abs(b)
    return r if a >= 0 else -r


class Value:
    """An integer (scale None) or a decimal (coefficient and scale)."""

    def __init__(self, kind, value, scale=None):
        self.kind, self.value, self.scale = kind, value, scale
        if kind in INTEGERS:
            assert scale is None and fits(value, *INTEGERS[kind]), (kind, value)
        else:
            assert fits(value, DECIMAL_BITS[kind]) and -128 <= scale <= 127, (kind, value)

    def text(self):
        if self.scale is None:
            return f"{self.kind}:{self.value}"
        return f"{self.kind}:{self.value}/{self.scale}"

    def exact(self):
        return Fraction(self.value, 1) * Fraction(10) ** -(self.scale or 0)


def invalid(op, left, right, message):
    return Failed("InvalidArithmetic",
                  f"invalid {OPS[op]} for {left.kind} and {right.kind}: {message}")


def overflow(op, type_name):
    return Failed("ArithmeticOverflow", f"{OPS[op]} overflows {type_name}")


def integer_result(op, left, right):
    lb, ls = INTEGERS[left.kind]
    rb, rs = INTEGERS[right.kind]
    if ls == rs:
        bits, signed = max(lb, rb), ls
    else:
        s, u = (lb, rb) if ls else (rb, lb)
        widths = [w for w in (16, 32, 64, 128) if w >= s and w > u]
        if not widths:
            raise invalid(op, left, right, "the integer widths have no lossless common promotion")
        bits, signed = widths[0], True
    name = ("i" if signed else "u") + str(bits)
    a, b = left.value, right.value
    if op in "/%" and b == 0:
        raise Failed("DivisionByZero", f"{OPS[op]} by zero")
    if signed and op in "/%" and a == -(1 << 127) and b == -1:
        raise overflow(op, name)  # refused at 128 bits, the remainder too
    result = {"+": a + b, "-": a - b, "*": a * b,
              "/": trunc_div(a, b) if b else 0, "%": trunc_rem(a, b) if b else 0}[op]
    if not fits(result, bits, signed):
        raise overflow(op, name)
    return f"{name}:{result}"


def pow10_scale(q):
    """The smallest integer s (possibly negative) with q * 10^s whole, or None
    when q has no terminating decimal expansion."""
    d = q.denominator
    twos = fives = 0
    while d % 2 == 0:
        d //= 2
        twos += 1
    while d % 5 == 0:
        d //= 5
        fives += 1
    if d != 1:
        return None
    s = max(twos, fives)
    n = q.numerator * 10 ** s // q.denominator
    while n != 0 and n % 10 == 0:
        n //= 10
        s -= 1
    return s


def decimal_result(op, left, right):
    exact = lambda v: v.kind in INTEGERS or v.kind in DECIMAL_BITS
    if not (exact(left) and exact(right)):
        raise invalid(op, left, right,
                      "exact decimals cannot mix with approximate or non-numeric values")
    wide = left.kind in ("i128", "u128", "d256") or right.kind in ("i128", "u128", "d256")
    name = "d256" if wide else "d128"
    limit = 76 if wide else 38
    sl, sr = left.scale or 0, right.scale or 0
    x, y = left.exact(), right.exact()
    if op in "+-%":
        scale = max(sl, sr)
    elif op == "*":
        scale = sl + sr
        if not -128 <= scale <= 127:
            raise overflow(op, name)
    else:
        if x == 0 or y == 0:
            scale = 0
        else:
            s = pow10_scale(x / y)
            if s is None:
                raise Failed("InexactArithmetic", f"division has no exact {name} result")
            if s > limit:
                raise overflow(op, name)
            scale = max(s, 0)
    if scale > limit:
        subject = "Decimal256" if wide else "Decimal128"
        raise invalid(op, left, right, f"invalid {subject} datatype: positive scale cannot "
                                       f"exceed precision: {scale} > {limit}")
    if op in "/%" and y == 0:
        raise Failed("DivisionByZero", f"{OPS[op]} by zero")
    # Each operand restated at the scale must fit 256 bits.
    if op in "+-%":
        for v in (x, y):
            c = v * Fraction(10) ** scale
            assert c.denominator == 1
            if not fits(c.numerator, 256):
                raise overflow(op, name)
    if op == "*":
        if not fits(left.value * right.value, 256):
            raise overflow(op, name)
    if op == "%":
        cx = (x * Fraction(10) ** scale).numerator
        cy = (y * Fraction(10) ** scale).numerator
        coefficient = trunc_rem(cx, cy)
    else:
        result = {"+": x + y, "-": x - y, "*": x * y, "/": x / y if y else 0}[op]
        c = result * Fraction(10) ** scale
        assert c.denominator == 1, (op, left.text(), right.text(), scale)
        coefficient = c.numerator
    if not fits(coefficient, 256):
        raise overflow(op, name)
    if not wide and not fits(coefficient, 128):
        raise overflow(op, "d128")
    return f"{name}:{coefficient}/{scale}"


def expected(op, left, right):
    try:
        if left.kind in INTEGERS and right.kind in INTEGERS:
            return integer_result(op, left, right)
        return decimal_result(op, left, right)
    except Failed as failure:
        return failure.text


def boundaries(kind):
    bits, signed = INTEGERS[kind]
    low, high = int_range(bits, signed)
    values = [low, high, 0, 1] + ([-1] if signed else [])
    return [Value(kind, v) for v in values]


def integer_cases():
    cases = []
    # Every width against itself: all boundary pairs, all operations.
    for kind in INTEGERS:
        for left in boundaries(kind):
            for right in boundaries(kind):
                for op in OPS:
                    cases.append((left, op, right))
    # Every ordered pair of different widths at the edges of the promotion.
    for lk in INTEGERS:
        for rk in INTEGERS:
            if lk == rk:
                continue
            lb, ls = INTEGERS[lk]
            rb, rs = INTEGERS[rk]
            lmin, lmax = int_range(lb, ls)
            rmin, rmax = int_range(rb, rs)
            L = lambda v: Value(lk, v)
            R = lambda v: Value(rk, v)
            cases.append((L(lmax), "+", R(rmax)))
            cases.append((L(lmin), "-", R(rmax)))
            cases.append((L(lmax), "*", R(rmin if rs else rmax)))
            cases.append((L(lmin), "/", R(-1 if rs else rmax)))
            cases.append((L(lmin), "%", R(-1 if rs else 1)))
    return cases


def decimal_cases():
    D = Value
    p38 = 10 ** 38
    p76 = 10 ** 76
    i128_max = (1 << 127) - 1
    i256_max = (1 << 255) - 1
    i256_min = -(1 << 255)
    cases = [
        # 128-bit results at 38 and 39 digits.
        (D("d128", p38 - 1, 0), "+", D("d128", 1, 0)),
        (D("d128", i128_max - 1, 0), "+", D("d128", 1, 0)),
        (D("d128", i128_max, 0), "+", D("d128", 1, 0)),
        (D("d128", -i128_max - 1, 0), "-", D("d128", 1, 0)),
        (D("d128", 17 * 10 ** 37, 0), "+", D("d128", p38, 0)),
        (D("d64", 10 ** 18, 0), "*", D("d64", 10 ** 18, 0)),
        (D("d64", 10 ** 18, 0), "*", D("d128", 10 ** 20, 0)),
        (D("d128", p38 - 1, 38), "+", D("d32", 1, 0)),
        (D("d128", -i128_max - 1, 0), "/", D("d32", -1, 0)),
        (D("d128", -i128_max - 1, 0), "%", D("d32", -1, 0)),
        # 256-bit results at 76 and 77 digits.
        (D("d256", p76 - 1, 0), "+", D("d256", 1, 0)),
        (D("d256", 5 * p76, 0), "+", D("d256", p76, 0)),
        (D("d256", i256_max, 0), "+", D("d32", 1, 0)),
        (D("d256", i256_min, 0), "-", D("d32", 1, 0)),
        (D("d256", i256_min, 0), "/", D("d32", -1, 0)),
        (D("d256", i256_min, 0), "%", D("d32", -1, 0)),
        (D("d256", i256_max, 0), "/", D("d32", 1, 1)),
        (D("d256", i256_max, 0), "*", D("d32", 2, 0)),
        (D("d256", p76 - 1, 76), "+", D("d32", 0, 0)),
        (D("d256", p76 - 1, 0), "+", D("d32", 0, 1)),
        (Value("i128", i128_max), "*", D("d128", i128_max, 0)),
        (Value("u128", (1 << 128) - 1), "*", D("d32", 3, 2)),
        # Scales.
        (D("d64", 15, 1), "*", D("d64", 225, 2)),
        (D("d32", 1, 0), "+", D("d32", 2, 0)),
        (D("d128", 5, -2), "+", D("d128", 1, 0)),
        (D("d128", 5, -2), "*", D("d128", 3, -3)),
        (D("d128", 1, 20), "*", D("d128", 1, 20)),
        (D("d128", 1, 20), "*", D("d256", 1, 20)),
        (D("d128", 1, 100), "*", D("d128", 1, 100)),
        (D("d128", 1, -100), "*", D("d128", 1, -100)),
        (D("d128", 1, 39), "+", D("d128", 1, 0)),
        (D("d256", 1, 77), "+", D("d256", 1, 0)),
        (D("d128", 75, 1), "%", D("d32", 2, 0)),
        (D("d128", -75, 1), "%", D("d32", 2, 0)),
        (D("d128", 75, 1), "%", D("d128", 0, 3)),
        (D("d128", 75, 1), "/", D("d128", 0, 3)),
        (D("d128", 0, 3), "/", D("d128", 7, 0)),
        # Quotients.
        (D("d128", 1, 0), "/", D("d128", 3, 0)),
        (D("d128", 1, 0), "/", D("d128", 8, 0)),
        (D("d128", 100, 2), "/", D("d128", 5, 0)),
        (D("d128", 10, 1), "/", D("d128", 4, 0)),
        (D("d128", 10, 0), "/", D("d128", 4, 0)),
        (D("d128", 100, 0), "/", D("d128", 4, 0)),
        (D("d128", 1, 0), "/", D("d128", 7, 0)),
        (D("d128", -75, 1), "/", D("d128", 25, 1)),
        (D("d64", -1505, 2), "/", Value("i32", -5)),
        (D("d128", 6, 0), "/", D("d128", 4, 0)),
        (D("d128", i128_max, 0), "/", D("d128", i128_max, 0)),
        (D("d128", 1, 38), "/", D("d128", 2, 0)),
        (D("d128", 1, 0), "/", D("d128", 1 << 40, 0)),
        (Value("i128", 1), "/", D("d128", 1 << 40, 0)),
        (Value("i128", 1), "/", D("d128", 1 << 80, 0)),
        (D("d128", 3, 0), "/", D("d128", 3, 5)),
        (D("d128", 3, -5), "/", D("d128", 6, 5)),
        (D("d128", 1000, 0), "/", D("d128", 8, -2)),
        (D("d128", 12, 30), "/", D("d128", 5, -10)),
        (Value("u64", (1 << 64) - 1), "/", D("d32", 5, 1)),
        (Value("u128", (1 << 128) - 1), "/", D("d32", 1, 0)),
        (D("d128", i128_max, 0), "/", D("d128", 2, 0)),
        (Value("i64", -(1 << 63)), "+", D("d64", -1, 2)),
    ]
    rng = random.Random(20240611)
    kinds = ["d32", "d64", "d128", "d256", "i32", "u64", "i128"]
    while len(cases) < 180:
        op = rng.choice("+-*//%")

        def draw():
            kind = rng.choice(kinds)
            if kind in INTEGERS:
                bits, signed = INTEGERS[kind]
                v = rng.choice([1, 2, 3, 5, 7]) * 2 ** rng.randrange(8) * 5 ** rng.randrange(8)
                v = min(v, int_range(bits, signed)[1])
                if signed and rng.random() < 0.4:
                    v = -v
                return Value(kind, v)
            bits = DECIMAL_BITS[kind]
            v = rng.choice([1, 3, 9, 21, 49]) * 2 ** rng.randrange(12) * 5 ** rng.randrange(12)
            if rng.random() < 0.4:
                v = -v
            if not fits(v, bits):
                v = rng.choice([-1, 1]) * rng.randrange(1, 1 << (bits - 2))
            return Value(kind, v, rng.randrange(-6, 30))

        cases.append((draw(), op, draw()))
    return cases


def f16_bits(x):
    """The binary16 bits of x rounded to nearest, ties to even (Python's own
    half-precision packing); infinity beyond the binary16 range."""
    try:
        return struct.unpack("<H", struct.pack("<e", x))[0]
    except OverflowError:
        return 0xFC00 if x < 0 else 0x7C00


def f16_inputs():
    t = 2.0 ** -11
    values = [
        0.0, -0.0, 1.0, -2.5, 0.1, 1 / 3, 3.14159, 1000.4, 2049.0, 2051.0, -2051.0,
        65504.0, 65519.99, 65520.0, -65520.0, 1e10, float("inf"), float("-inf"),
        1 + t, 1 + 3 * t, 1 + t + 2.0 ** -40, 1 + t - 2.0 ** -40, -(1 + 3 * t),
        2.0 ** -14, 2.0 ** -14 - 2.0 ** -25, 2.0 ** -14 - 2.0 ** -25 - 2.0 ** -50,
        2.0 ** -24, 2.0 ** -25, 2.0 ** -25 + 2.0 ** -60, 3 * 2.0 ** -25, 5 * 2.0 ** -25,
        2.0 ** -26, -2.0 ** -26, 1e-300, 5e-324, -5e-324, 6.1e-5, 5.96e-8,
    ]
    rng = random.Random(7)
    for _ in range(40):
        values.append(rng.choice([-1, 1]) * rng.uniform(0.5, 2) * 2.0 ** rng.randrange(-26, 17))
    return values


def render():
    lines = [BEGIN, "const ArithCase ARITH_CASES[] = {\n"]
    for left, op, right in integer_cases() + decimal_cases():
        lines.append(f'    {{"{left.text()}", \'{op}\', "{right.text()}", '
                     f'"{expected(op, left, right)}"}},\n')
    lines.append("};\n\n")
    lines.append("// (binary64 bits, rounded binary16 bits)\n")
    lines.append("const F16Case F16_CASES[] = {\n")
    for x in f16_inputs():
        bits = struct.unpack("<Q", struct.pack("<d", x))[0]
        lines.append(f"    {{0x{bits:016x}, 0x{f16_bits(x):04x}}},  // {x!r}\n")
    lines.append("};\n")
    lines.append(END)
    return "".join(lines)


def rewritten(source, table):
    start = source.index(BEGIN)
    stop = source.index(END) + len(END)
    return source[:start] + table + source[stop:]


def main(argv):
    table = render()
    if "--stdout" in argv:
        sys.stdout.write(table)
        return 0
    source = OUTPUT.read_text()
    updated = rewritten(source, table)
    if "--check" in argv:
        if updated != source:
            print(f"{OUTPUT} differs from the generated cases", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(updated)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
