// core/string/small_string.h: SmallString, the immutable text of values and
// names.
//
// A text is held inline when it has at most 23 bytes, as a view of static text
// fixed in the program, or in a heap block shared by reference count. Whatever
// the form, view() reads the same bytes without copying, and two texts compare
// by their bytes. A SmallString takes 24 bytes.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/string/small_bytes.h"

namespace vorthal {

class SmallString {
 public:
  static constexpr std::size_t INLINE_CAPACITY = 23;

  // The empty text, inline.
  SmallString() noexcept { storage_[INLINE_CAPACITY] = 0; }

  SmallString(const SmallString& other) noexcept;
  SmallString(SmallString&& other) noexcept;
  SmallString& operator=(const SmallString& other) noexcept;
  SmallString& operator=(SmallString&& other) noexcept;
  ~SmallString() { release(); }

  // A copy of the text: inline when it fits in 23 bytes, else a new shared
  // block.
  explicit SmallString(std::string_view text);

  // from_static
  //
  // A view of text that lives for the whole run (a literal or a static
  // table); nothing is copied.
  static SmallString from_static(std::string_view text) noexcept;

  // from_shared
  //
  // A text held by a shared block, which it shares (the bytes must be UTF-8
  // when the caller reads them as text; nothing is checked here).
  static SmallString from_shared(SharedBytes block) noexcept;

  std::string_view view() const noexcept;
  const char* data() const noexcept { return view().data(); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return size() == 0; }
  std::string str() const { return std::string(view()); }

  bool is_inline() const noexcept { return form() <= INLINE_CAPACITY; }
  bool is_static() const noexcept { return form() == STATIC_FORM; }
  bool is_shared() const noexcept { return form() == SHARED_FORM; }

  friend bool operator==(const SmallString& a, const SmallString& b) noexcept {
    return a.view() == b.view();
  }
  friend std::strong_ordering operator<=>(const SmallString& a, const SmallString& b) noexcept {
    return a.view().compare(b.view()) <=> 0;
  }
  friend bool operator==(const SmallString& a, std::string_view b) noexcept {
    return a.view() == b;
  }

 private:
  // The last byte tells the form: 0 to 23 is an inline text of that length.
  static constexpr std::uint8_t STATIC_FORM = 0xFE;
  static constexpr std::uint8_t SHARED_FORM = 0xFF;

  struct StaticParts {
    const char* data;
    std::size_t size;
  };

  std::uint8_t form() const noexcept { return storage_[INLINE_CAPACITY]; }
  void release() noexcept;
  void copy_from(const SmallString& other) noexcept;

  alignas(8) std::uint8_t storage_[INLINE_CAPACITY + 1];
};

static_assert(sizeof(SmallString) == 24);

}  // namespace vorthal
