#include "py/args.h"

#include <string>

namespace vorthal::py::detail {

namespace {

std::string plural(std::size_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

Result<void> parse_arguments(const char* function, std::span<const char* const> names,
                             std::size_t positional, std::size_t required,
                             std::span<PyObject*> out, PyObject* const* args,
                             Py_ssize_t nargs, PyObject* kwnames) {
  const auto given = static_cast<std::size_t>(PyVectorcall_NARGS(nargs));
  if (given > positional) {
    const std::size_t least = std::min(required, positional);
    const std::string takes =
        least == positional ? plural(positional, "positional argument")
                            : "from " + std::to_string(least) + " to " +
                                  plural(positional, "positional argument");
    return raise(PyExc_TypeError, std::string(function) + "() takes " + takes + " but " +
                                      std::to_string(given) + (given == 1 ? " was" : " were") +
                                      " given");
  }
  for (std::size_t i = 0; i < given; ++i) out[i] = args[i];

  const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t k = 0; k < keywords; ++k) {
    PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);
    std::size_t index = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (PyUnicode_CompareWithASCIIString(keyword, names[i]) == 0) {
        index = i;
        break;
      }
    }
    if (index == names.size()) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function,
                   keyword);
      return ErrorAlreadySet{};
    }
    if (out[index] != nullptr) {
      return raise(PyExc_TypeError, std::string(function) +
                                        "() got multiple values for argument '" + names[index] +
                                        "'");
    }
    out[index] = args[given + static_cast<std::size_t>(k)];
  }

  for (std::size_t i = 0; i < required; ++i) {
    if (out[i] == nullptr) {
      return raise(PyExc_TypeError, std::string(function) + "() missing required argument '" +
                                        names[i] + "'");
    }
  }
  return {};
}

}  // namespace vorthal::py::detail
