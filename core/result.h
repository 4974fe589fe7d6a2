// core/result.h: Result<T, E>, the value or the error of a fallible operation,
// and the macros that pass an error up to the caller.
//
// Our own small type, since std::expected needs C++23. Result<void, E> is the
// answer of an operation that only succeeds or fails.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace vorthal {

class Error;

// Failure
//
// An error on its way up: VORTHAL_TRY and VORTHAL_ASSIGN_OR_RETURN return one,
// and any Result<U, E2> whose E2 can be built from E takes it, even through an
// explicit constructor of E2. This is how the Error of a core call reaches a
// function whose Result carries another error type (the bindings wrap Error in
// their own). Returning a bare E converts only where E2 converts implicitly.
template <class E>
class Failure {
 public:
  explicit Failure(E error) : error_(std::move(error)) {}

  E& error() & noexcept { return error_; }
  E&& error() && noexcept { return std::move(error_); }

 private:
  E error_;
};

template <class E>
Failure(E) -> Failure<E>;

namespace internal {

// Throws Panic: the value of a failed Result (wanted_value) or the error of a
// successful one was asked for.
[[noreturn]] void result_access_failed(bool wanted_value);

template <class X>
inline constexpr bool IS_FAILURE = false;
template <class E>
inline constexpr bool IS_FAILURE<Failure<E>> = true;

}  // namespace internal

template <class T, class E = Error>
class Result;

namespace internal {

template <class X>
inline constexpr bool IS_RESULT = false;
template <class T, class E>
inline constexpr bool IS_RESULT<Result<T, E>> = true;

// Whether an argument of type G builds the error (and not the value) of a
// Result<T, E>.
template <class T, class E, class G>
concept ErrorArgument =
    !std::is_same_v<std::remove_cvref_t<G>, E> &&
    !IS_RESULT<std::remove_cvref_t<G>> && !IS_FAILURE<std::remove_cvref_t<G>> &&
    std::is_constructible_v<E, G> &&
    (std::is_void_v<T> || !std::is_constructible_v<T, G>);

template <class T, class E, class U>
concept ValueArgument =
    !std::is_same_v<std::remove_cvref_t<U>, T> &&
    !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t> &&
    !IS_RESULT<std::remove_cvref_t<U>> && !IS_FAILURE<std::remove_cvref_t<U>> &&
    std::is_constructible_v<T, U> && !std::is_constructible_v<E, U>;

}  // namespace internal

// Result
//
// Holds a T or an E. value() and error() panic when asked for the side the
// Result does not hold; operator* and operator-> are value().
template <class T, class E>
class [[nodiscard]] Result {
  static_assert(!std::is_reference_v<T> && !std::is_reference_v<E>,
                "a Result holds values, not references");
  static_assert(!std::is_same_v<std::remove_cv_t<T>, std::remove_cv_t<E>>,
                "a Result's value and error types must differ");

 public:
  using value_type = T;
  using error_type = E;

  Result(const T& value) : state_(std::in_place_index<0>, value) {}
  Result(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <class U>
    requires internal::ValueArgument<T, E, U>
  explicit(!std::is_convertible_v<U, T>) Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class... Args>
  explicit Result(std::in_place_t, Args&&... args)
      : state_(std::in_place_index<0>, std::forward<Args>(args)...) {}

  Result(const E& error) : state_(std::in_place_index<1>, error) {}
  Result(E&& error) : state_(std::in_place_index<1>, std::move(error)) {}
  template <class G>
    requires internal::ErrorArgument<T, E, G>
  explicit(!std::is_convertible_v<G, E>) Result(G&& error)
      : state_(std::in_place_index<1>, std::forward<G>(error)) {}
  template <class G>
    requires std::is_constructible_v<E, G>
  Result(Failure<G>&& failure)
      : state_(std::in_place_index<1>, std::move(failure).error()) {}

  bool ok() const noexcept { return state_.index() == 0; }

  T& value() & { return *value_or_panic(); }
  const T& value() const& { return *value_or_panic(); }
  T&& value() && { return std::move(*value_or_panic()); }

  E& error() & { return *error_or_panic(); }
  const E& error() const& { return *error_or_panic(); }
  E&& error() && { return std::move(*error_or_panic()); }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return value_or_panic(); }
  const T* operator->() const { return value_or_panic(); }

 private:
  T* value_or_panic() {
    if (!ok()) [[unlikely]] internal::result_access_failed(true);
    return std::get_if<0>(&state_);
  }
  const T* value_or_panic() const {
    if (!ok()) [[unlikely]] internal::result_access_failed(true);
    return std::get_if<0>(&state_);
  }
  E* error_or_panic() {
    if (ok()) [[unlikely]] internal::result_access_failed(false);
    return std::get_if<1>(&state_);
  }
  const E* error_or_panic() const {
    if (ok()) [[unlikely]] internal::result_access_failed(false);
    return std::get_if<1>(&state_);
  }

  std::variant<T, E> state_;
};

// Result<void, E>
//
// Success or an error; a default-built Result<void> is a success, so a
// function returning it ends with `return {};`.
template <class E>
class [[nodiscard]] Result<void, E> {
  static_assert(!std::is_reference_v<E>, "a Result holds values, not references");

 public:
  using value_type = void;
  using error_type = E;

  Result() noexcept = default;

  Result(const E& error) : state_(std::in_place_index<1>, error) {}
  Result(E&& error) : state_(std::in_place_index<1>, std::move(error)) {}
  template <class G>
    requires internal::ErrorArgument<void, E, G>
  explicit(!std::is_convertible_v<G, E>) Result(G&& error)
      : state_(std::in_place_index<1>, std::forward<G>(error)) {}
  template <class G>
    requires std::is_constructible_v<E, G>
  Result(Failure<G>&& failure)
      : state_(std::in_place_index<1>, std::move(failure).error()) {}

  bool ok() const noexcept { return state_.index() == 0; }

  // Panics when the Result holds an error.
  void value() const {
    if (!ok()) [[unlikely]] internal::result_access_failed(true);
  }

  E& error() & { return *error_or_panic(); }
  const E& error() const& { return *error_or_panic(); }
  E&& error() && { return std::move(*error_or_panic()); }

 private:
  E* error_or_panic() {
    if (ok()) [[unlikely]] internal::result_access_failed(false);
    return std::get_if<1>(&state_);
  }
  const E* error_or_panic() const {
    if (ok()) [[unlikely]] internal::result_access_failed(false);
    return std::get_if<1>(&state_);
  }

  std::variant<std::monostate, E> state_;
};

}  // namespace vorthal

#define VORTHAL_INTERNAL_CONCAT_INNER(a, b) a##b
#define VORTHAL_INTERNAL_CONCAT(a, b) VORTHAL_INTERNAL_CONCAT_INNER(a, b)

// VORTHAL_TRY(expr)
//
// Evaluates expr, a Result; when it failed, returns its error from the
// enclosing function (whose Result error type must be constructible from it).
#define VORTHAL_TRY(...) \
  VORTHAL_INTERNAL_TRY(VORTHAL_INTERNAL_CONCAT(vorthal_try_, __COUNTER__), __VA_ARGS__)

#define VORTHAL_INTERNAL_TRY(result, ...)                                      \
  do {                                                                         \
    auto&& result = (__VA_ARGS__);                                             \
    if (!result.ok()) [[unlikely]]                                             \
      return ::vorthal::Failure(std::forward<decltype(result)>(result).error()); \
  } while (false)

// VORTHAL_ASSIGN_OR_RETURN(lhs, expr)
//
// Evaluates expr, a Result; when it failed, returns its error from the
// enclosing function, otherwise moves its value into lhs, which may declare a
// variable (`auto x`, `DataType t`) or name an existing one.
#define VORTHAL_ASSIGN_OR_RETURN(lhs, ...)                                                 \
  VORTHAL_INTERNAL_ASSIGN_OR_RETURN(VORTHAL_INTERNAL_CONCAT(vorthal_assign_, __COUNTER__), \
                                    lhs, __VA_ARGS__)

#define VORTHAL_INTERNAL_ASSIGN_OR_RETURN(result, lhs, ...)                     \
  auto&& result = (__VA_ARGS__);                                               \
  if (!result.ok()) [[unlikely]]                                               \
    return ::vorthal::Failure(std::forward<decltype(result)>(result).error()); \
  lhs = std::forward<decltype(result)>(result).value()
