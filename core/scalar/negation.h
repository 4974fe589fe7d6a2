// core/scalar/negation.h: the checked numeric negation of a scalar, the one
// unary operation of scalar arithmetic.
#pragma once

#include "core/result.h"
#include "core/scalar/scalar.h"

namespace vorthal {

// scalar_negate
//
// The negation of a value; the operand is only read. Its name in messages is
// "negation".
//   null: null.
//   i8 .. i64, i128: the same kind; the kind's minimum is ArithmeticOverflow
//     naming the kind.
//   u8, u16, u32, u64: the next wider signed kind (i16, i32, i64, i128), which
//     holds every negated value; u128, which has none, is InvalidArithmetic
//     "u128 has no lossless signed promotion".
//   f16, f32, f64: the same kind with the sign bit flipped; a NaN becomes the
//     width's canonical NaN.
//   d32 .. d256: the same kind and scale; the width's minimum coefficient is
//     ArithmeticOverflow naming the kind.
//   duration32, duration64: the same kind and unit in the naive zone; the
//     minimum count is ArithmeticOverflow, then a unit that is not fixed (an
//     interval layout) InvalidRecord at "$", "duration32 requires a fixed
//     temporal unit" (or duration64).
//   anything else: InvalidArithmetic for the kind, "expected a signed number
//     or duration".
Result<Scalar> scalar_negate(const Scalar& value);

}  // namespace vorthal
