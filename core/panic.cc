// core/panic.cc: the Panic exception and the failed accesses of Result.
#include "core/panic.h"

#include "core/result.h"

namespace vorthal {

Panic::Panic(std::string_view message)
    : message_(std::make_shared<const std::string>(message)) {}

const char* Panic::what() const noexcept { return message_->c_str(); }

void panic(std::string_view message) { throw Panic(message); }

namespace internal {

void result_access_failed(bool wanted_value) {
  if (wanted_value) panic("the value of a Result that holds an error was asked for");
  panic("the error of a Result that holds a value was asked for");
}

}  // namespace internal

}  // namespace vorthal
