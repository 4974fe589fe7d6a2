// python/src/module.h: adding names to the module vorthal._native.
//
// Every class, function and constant is added through add_name, which also
// appends the name to the module's __all__, so __all__ lists the module's
// names in the order start-up added them.
#pragma once

#include <cstdint>
#include <string_view>

#include "py/guard.h"

namespace vorthal::py {

// add_name: appends `name` to the module's __all__ (creating the list when
// the module has none) and sets the attribute `name` to `value`.
Result<void> add_name(PyObject* module, std::string_view name, PyObject* value);

Result<void> add_module_constant_str(PyObject* module, std::string_view name,
                                     std::string_view text);
Result<void> add_module_constant_uint(PyObject* module, std::string_view name,
                                      std::uint64_t value);

}  // namespace vorthal::py
