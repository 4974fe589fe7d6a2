// python/src/py/args.h: argument extraction for fastcall entry points.
//
// Every METH_FASTCALL | METH_KEYWORDS entry point describes its arguments
// once, as a constexpr Signature, and reads them with py::parse:
//
//   constexpr py::Signature<2> FIX_SCHEMA_ARGS{"fix_schema", {"registry", "name"},
//                                              /*positional=*/2, /*required=*/0};
//   VORTHAL_ASSIGN_OR_RETURN(auto a, py::parse(FIX_SCHEMA_ARGS, args, nargs, kwnames));
//   PyObject* registry = a.get(0);  // borrowed; null when not given
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "py/guard.h"

namespace vorthal::py {

// Signature: the names of the arguments, the positional ones first; the first
// `positional` may be given by position, the rest only by keyword; the first
// `required` must be given.
template <std::size_t N>
struct Signature {
  const char* function;
  std::array<const char*, N> names;
  std::size_t positional;
  std::size_t required;
};

// Args: the arguments of one call, borrowed from the caller's frame; null for
// an argument that was not given.
template <std::size_t N>
class Args {
 public:
  PyObject* get(std::size_t index) const { return values_[index]; }
  bool has(std::size_t index) const { return values_[index] != nullptr; }
  std::array<PyObject*, N>& values() { return values_; }

 private:
  std::array<PyObject*, N> values_{};
};

namespace detail {
Result<void> parse_arguments(const char* function, std::span<const char* const> names,
                             std::size_t positional, std::size_t required,
                             std::span<PyObject*> out, PyObject* const* args,
                             Py_ssize_t nargs, PyObject* kwnames);
}

// parse: reads a call's arguments by its signature. A surplus positional
// argument, an unknown or repeated keyword and a missing required argument
// raise TypeError naming the function and the argument.
template <std::size_t N>
Result<Args<N>> parse(const Signature<N>& signature, PyObject* const* args, Py_ssize_t nargs,
                      PyObject* kwnames) {
  Args<N> parsed;
  VORTHAL_TRY(detail::parse_arguments(signature.function, signature.names, signature.positional,
                                      signature.required, parsed.values(), args, nargs, kwnames));
  return parsed;
}

}  // namespace vorthal::py
