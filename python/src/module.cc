// python/src/module.cc: the extension module vorthal._native, started in
// multiple phases: PyInit__native hands the interpreter a static definition,
// and the interpreter runs module_exec on the module object it creates.
#include "module.h"

#include <string>

#include "core/arrow/dictionary_ids.h"
#include "core/fix/bridge_log.h"
#include "core/iobase/defaults.h"
#include "core/panic.h"
#include "core/version.h"

namespace vorthal::py {

namespace {

// A name or constant object the interpreter cannot create is a broken
// invariant: the pending exception goes to the unraisable hook.
Ref checked_object(PyObject* object) {
  if (object == nullptr) {
    PyErr_WriteUnraisable(nullptr);
    panic("PyObject pointer is null");
  }
  return Ref::steal(object);
}

Ref text_object(std::string_view text) {
  return checked_object(
      PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

Result<Ref> module_all(PyObject* module) {
  PyObject* all = PyObject_GetAttrString(module, "__all__");
  if (all == nullptr) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return fetched();
    PyErr_Clear();
    VORTHAL_ASSIGN_OR_RETURN(Ref created, check(PyList_New(0)));
    VORTHAL_TRY(check_status(PyObject_SetAttrString(module, "__all__", created.get())));
    return created;
  }
  Ref found = Ref::steal(all);
  if (!PyList_Check(all)) {
    PyErr_Format(PyExc_TypeError, "expected __all__ to be a list, got %.200s",
                 Py_TYPE(all)->tp_name);
    return ErrorAlreadySet{};
  }
  return found;
}

int module_exec(PyObject* module) noexcept {
  return guard_status([&]() -> Result<void> {
    if (module == nullptr) return fetched();
    VORTHAL_TRY(add_module_constant_str(module, "__version__", VERSION));
    VORTHAL_TRY(add_module_constant_str(module, "IPC_DICTIONARY_IDS_KEY", IPC_DICTIONARY_IDS_KEY));
    VORTHAL_TRY(add_module_constant_uint(module, "DEFAULT_STREAM_BATCH_SIZE",
                                         DEFAULT_STREAM_BATCH_SIZE));
    VORTHAL_TRY(add_module_constant_uint(module, "DEFAULT_FETCH_BYTE_SIZE",
                                         DEFAULT_FETCH_BYTE_SIZE));
    VORTHAL_TRY(add_module_constant_str(module, "ULBRIDGE_ROWHEADER", fix::ULBRIDGE_ROWHEADER));
    return {};
  });
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&module_exec)},
    {0, nullptr},
};

PyModuleDef module_definition = {
    /* .m_base = */ PyModuleDef_HEAD_INIT,
    /* .m_name = */ "_native",
    /* .m_doc = */ "",
    /* .m_size = */ 0,
    /* .m_methods = */ nullptr,
    /* .m_slots = */ module_slots,
    /* .m_traverse = */ nullptr,
    /* .m_clear = */ nullptr,
    /* .m_free = */ nullptr,
};

}  // namespace

Result<void> add_name(PyObject* module, std::string_view name, PyObject* value) {
  VORTHAL_ASSIGN_OR_RETURN(Ref all, module_all(module));
  Ref text = text_object(name);
  if (PyList_Append(all.get(), text.get()) < 0) {
    PyErr_WriteUnraisable(nullptr);
    panic("could not append __name__ to __all__");
  }
  return check_status(PyObject_SetAttr(module, text.get(), value));
}

Result<void> add_module_constant_str(PyObject* module, std::string_view name,
                                     std::string_view text) {
  Ref value = text_object(text);
  return add_name(module, name, value.get());
}

Result<void> add_module_constant_uint(PyObject* module, std::string_view name,
                                      std::uint64_t value) {
  Ref number = checked_object(PyLong_FromUnsignedLongLong(value));
  return add_name(module, name, number.get());
}

}  // namespace vorthal::py

PyMODINIT_FUNC PyInit__native() {
  return PyModuleDef_Init(&vorthal::py::module_definition);
}
