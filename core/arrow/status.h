// core/arrow/status.h: Arrow calls inside functions that answer Result.
//
// A failed arrow::Status becomes an Error of kind Arrow (Error::arrow) where
// the call happens.
#pragma once

#include <arrow/result.h>
#include <arrow/status.h>

#include <utility>

#include "core/error.h"
#include "core/result.h"

// VORTHAL_TRY_ARROW(expr)
//
// Evaluates expr, an arrow::Status; when it failed, returns Error::arrow of it
// from the enclosing function.
#define VORTHAL_TRY_ARROW(...)                                                 \
  do {                                                                         \
    const ::arrow::Status& vorthal_arrow_status = (__VA_ARGS__);               \
    if (!vorthal_arrow_status.ok()) [[unlikely]]                               \
      return ::vorthal::Failure(::vorthal::Error::arrow(vorthal_arrow_status)); \
  } while (false)

// VORTHAL_ASSIGN_OR_RETURN_ARROW(lhs, expr)
//
// Evaluates expr, an arrow::Result; when it failed, returns Error::arrow of its
// status from the enclosing function, otherwise moves its value into lhs (a
// declaration such as `auto array` or an existing variable).
#define VORTHAL_ASSIGN_OR_RETURN_ARROW(lhs, ...)                                    \
  VORTHAL_INTERNAL_ASSIGN_OR_RETURN_ARROW(                                          \
      VORTHAL_INTERNAL_CONCAT(vorthal_arrow_result_, __COUNTER__), lhs, __VA_ARGS__)

#define VORTHAL_INTERNAL_ASSIGN_OR_RETURN_ARROW(result, lhs, ...)                 \
  auto&& result = (__VA_ARGS__);                                                  \
  if (!result.ok()) [[unlikely]]                                                  \
    return ::vorthal::Failure(::vorthal::Error::arrow(result.status()));          \
  lhs = std::forward<decltype(result)>(result).ValueUnsafe()
