// core/scalar/arithmetic.h: checked arithmetic between two scalars, the
// operations and the domains it runs in, and the rounding of floats to a
// narrower width.
//
// Arithmetic has two layers. Scalar::arithmetic (declared in scalar.h) takes
// two values of any kinds: it answers null for a null operand, concatenates
// texts, bytes and sequences under addition, and otherwise promotes the two
// operands to one ArithmeticDomain and hands them to scalar_arithmetic, which
// computes inside a given domain. The expression evaluator calls
// scalar_arithmetic directly with a domain of its own, so that layer checks
// its operands again.
//
// Nothing wraps, saturates or rounds silently: a result outside its domain is
// ArithmeticOverflow, a zero divisor DivisionByZero, a decimal or duration
// quotient without an exact value InexactArithmetic, and operands that do not
// combine InvalidArithmetic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

#include "core/datatype/datatype.h"
#include "core/error.h"
#include "core/result.h"
#include "core/scalar/scalar.h"

namespace vorthal {

// X(Enumerator, name used in messages), in code order 0 to 4.
#define VORTHAL_FOR_EACH_ARITHMETIC_OP(X) \
  X(Addition, "addition")                 \
  X(Subtraction, "subtraction")           \
  X(Multiplication, "multiplication")     \
  X(Division, "division")                 \
  X(Remainder, "remainder")

enum class ArithmeticOp : std::uint8_t {
#define X(Name, Text) Name,
  VORTHAL_FOR_EACH_ARITHMETIC_OP(X)
#undef X
};

inline constexpr std::size_t ARITHMETIC_OP_COUNT = 5;

namespace arithmetic_internal {
inline constexpr std::array<StaticText, ARITHMETIC_OP_COUNT> OP_NAMES = {{
#define X(Name, Text) Text,
    VORTHAL_FOR_EACH_ARITHMETIC_OP(X)
#undef X
}};
}  // namespace arithmetic_internal

// arithmetic_op_name
//
// The operation's name in messages: "addition", "subtraction",
// "multiplication", "division" or "remainder".
constexpr StaticText arithmetic_op_name(ArithmeticOp op) {
  return arithmetic_internal::OP_NAMES[static_cast<std::size_t>(op)];
}

// ArithmeticDomain
//
// The promoted type an operation runs in, which alone fixes the result's
// kind:
//   Integer (bits 8, 16, 32, 64 or 128, signedness): i8 .. i128, u8 .. u128;
//   Float (bits 16, 32 or 64): f16, f32, f64;
//   Decimal (wide, scale): d256 when wide, else d128, at that scale;
//   Temporal (a datetime64, date32, date64, time32, time64, duration32 or
//     duration64 datatype): a value of that datatype.
struct ArithmeticDomain {
  struct Integer {
    std::uint16_t bits;
    bool is_signed;
    friend bool operator==(const Integer&, const Integer&) = default;
  };
  struct Float {
    std::uint8_t bits;
    friend bool operator==(const Float&, const Float&) = default;
  };
  struct Decimal {
    bool wide;
    std::int8_t scale;
    friend bool operator==(const Decimal&, const Decimal&) = default;
  };
  struct Temporal {
    DataType type;
    friend bool operator==(const Temporal&, const Temporal&) = default;
  };

  ArithmeticDomain(Integer domain) : value(domain) {}          // NOLINT(google-explicit-constructor)
  ArithmeticDomain(Float domain) : value(domain) {}            // NOLINT(google-explicit-constructor)
  ArithmeticDomain(Decimal domain) : value(domain) {}          // NOLINT(google-explicit-constructor)
  ArithmeticDomain(Temporal domain) : value(std::move(domain)) {}  // NOLINT(google-explicit-constructor)

  friend bool operator==(const ArithmeticDomain&, const ArithmeticDomain&) = default;

  std::variant<Integer, Float, Decimal, Temporal> value;
};

// scalar_arithmetic
//
// The operation computed inside the domain; the operands are only read.
//   Integer: each operand must be an integer of any width that the domain's
//     signedness can read in 128 bits ("left integer is out of range", or
//     "... is negative or out of range" for an unsigned domain); a zero
//     divisor is reported before an unreadable operand. Division truncates
//     toward zero and the remainder takes the dividend's sign; the exact
//     result must fit the domain's width, else ArithmeticOverflow naming the
//     type ("i8" .. "u128", "integer" for any other width).
//   Float: each operand must be an integer or a float ("left operand is not
//     numeric"); 16- and 32-bit domains compute in binary32 (a 16-bit result
//     is rounded to binary16, ties to even), 64-bit ones in binary64;
//     infinities are kept and a NaN is stored as the width's canonical NaN.
//   Decimal: each operand must be an integer or a decimal ("left operand is
//     not an exact number"); coefficients are computed in checked 256-bit
//     arithmetic and restated exactly at the domain's scale, else
//     ArithmeticOverflow or, for a quotient, InexactArithmetic ("d128" or
//     "d256"); a narrow result must fit 128 bits.
//   Temporal: temporal ± duration, duration + temporal, temporal − temporal
//     of one class, duration ± duration, duration × integer, integer ×
//     duration and exact duration ÷ integer; counts are restated exactly in
//     the datatype's unit and combined in 64 bits.
// A zero divisor is DivisionByZero ("division" or "remainder").
Result<Scalar> scalar_arithmetic(const Scalar& left, ArithmeticOp op, const Scalar& right,
                                 const ArithmeticDomain& domain);

// f64_to_f16
//
// The binary16 bits of a binary64 value rounded once to the nearest binary16
// value, ties to even: magnitudes from 65520 up become infinity, those up to
// 2^-25 zero (keeping the sign); every NaN becomes the canonical 0x7e00.
std::uint16_t f64_to_f16(double value) noexcept;

// f32_to_f16
//
// The same rounding from binary32 (exact through binary64).
std::uint16_t f32_to_f16(float value) noexcept;

// The canonical NaN of each float width.
inline constexpr std::uint16_t CANONICAL_NAN_F16 = 0x7e00;
inline constexpr std::uint32_t CANONICAL_NAN_F32 = 0x7fc00000;
inline constexpr std::uint64_t CANONICAL_NAN_F64 = 0x7ff8000000000000;

}  // namespace vorthal
