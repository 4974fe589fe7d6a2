// python/src/py/ref.h: owning references to Python objects.
//
// Ref owns one strong reference: copying takes another, moving steals it, the
// destructor gives it back. Every binding holds Python objects through Ref;
// raw PyObject* appear only at the interpreter's own entry points.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <utility>

namespace vorthal::py {

class Ref {
 public:
  Ref() noexcept = default;
  Ref(const Ref& other) noexcept : object_(other.object_) { Py_XINCREF(object_); }
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { Py_XDECREF(object_); }

  // steal: takes over a new reference, as the C API's "new reference" calls
  // answer them. A null pointer gives an empty Ref.
  static Ref steal(PyObject* object) noexcept { return Ref(object); }

  // borrow: takes a new reference to a borrowed object.
  static Ref borrow(PyObject* object) noexcept {
    Py_XINCREF(object);
    return Ref(object);
  }

  PyObject* get() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  // release: hands the reference back to the caller, leaving this Ref empty.
  [[nodiscard]] PyObject* release() noexcept { return std::exchange(object_, nullptr); }

 private:
  explicit Ref(PyObject* object) noexcept : object_(object) {}

  PyObject* object_ = nullptr;
};

// AllowThreads releases the interpreter lock for its scope. Core work that
// reads, writes, compresses or decodes runs inside one; nothing inside may
// touch a Python object.
class AllowThreads {
 public:
  AllowThreads() noexcept : state_(PyEval_SaveThread()) {}
  AllowThreads(const AllowThreads&) = delete;
  AllowThreads& operator=(const AllowThreads&) = delete;
  ~AllowThreads() { PyEval_RestoreThread(state_); }

 private:
  PyThreadState* state_;
};

}  // namespace vorthal::py
