// core/string/maybe_owned_text.h: a text that either borrows the caller's
// bytes or owns a rewritten copy, so readers that usually change nothing
// allocate nothing.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace vorthal {

// MaybeOwnedText
//
// A text that is either borrowed (a static text, or the caller's own text,
// which must outlive this value) or owned.
class MaybeOwnedText {
 public:
  static MaybeOwnedText borrowed(std::string_view text) noexcept {
    return MaybeOwnedText(text, std::string(), false);
  }
  static MaybeOwnedText owned(std::string text) noexcept {
    return MaybeOwnedText({}, std::move(text), true);
  }

  bool is_owned() const noexcept { return is_owned_; }
  std::string_view view() const noexcept {
    return is_owned_ ? std::string_view(owned_) : borrowed_;
  }
  operator std::string_view() const noexcept { return view(); }

  // The text as a string of its own (copied when borrowed).
  std::string into_string() && {
    return is_owned_ ? std::move(owned_) : std::string(borrowed_);
  }

 private:
  MaybeOwnedText(std::string_view borrowed, std::string owned, bool is_owned) noexcept
      : borrowed_(borrowed), owned_(std::move(owned)), is_owned_(is_owned) {}

  std::string_view borrowed_;
  std::string owned_;
  bool is_owned_;
};

}  // namespace vorthal
