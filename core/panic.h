// core/panic.h: the core's only exception, thrown when an internal invariant
// breaks.
//
// Wrong input never panics: it gets an Error. A Panic means a bug in the core;
// only the boundaries (the Python bindings and the console program) catch it.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace vorthal {

// Panic
//
// Carries the fixed wording of the broken invariant. Copying never throws: the
// text is shared, as the standard exceptions share theirs.
class Panic : public std::exception {
 public:
  explicit Panic(std::string_view message);

  const char* what() const noexcept override;

 private:
  std::shared_ptr<const std::string> message_;
};

// panic
//
// Throws Panic with the given fixed message.
[[noreturn]] void panic(std::string_view message);

}  // namespace vorthal

// VORTHAL_CHECK(condition, "fixed message")
//
// Throws Panic with the message when the condition is false. The message must
// be a string literal: the wording of a broken invariant is fixed.
#define VORTHAL_CHECK(condition, message)                        \
  do {                                                           \
    if (!(condition)) [[unlikely]] ::vorthal::panic("" message); \
  } while (false)
