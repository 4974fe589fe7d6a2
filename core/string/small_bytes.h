// core/string/small_bytes.h: SmallBytes, the immutable byte string of byte values,
// and SharedBytes, the reference-counted block it can share.
//
// A value of a byte layout (binary, fixed_binary, ...) is held as SmallBytes:
// up to 30 bytes inline without touching the heap, in a heap buffer of its
// own, or in a block shared by reference count between copies. Whatever the
// representation, as_bytes() reads the same bytes. The code that makes a value
// chooses its representation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace vorthal {

// SharedBytes
//
// A handle on an immutable heap block of bytes shared by reference count, and
// the length of the bytes it holds. Copying a handle adds a reference, the
// last handle to go frees the block; the count changes atomically, so handles
// of one block may live on different threads. A default-built handle holds no
// block and no bytes.
class SharedBytes {
 public:
  SharedBytes() noexcept = default;
  SharedBytes(const SharedBytes& other) noexcept;
  SharedBytes(SharedBytes&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  SharedBytes& operator=(const SharedBytes& other) noexcept;
  SharedBytes& operator=(SharedBytes&& other) noexcept;
  ~SharedBytes();

  // copy_of
  //
  // A new block holding a copy of the bytes, with one reference.
  static SharedBytes copy_of(std::span<const std::uint8_t> bytes);

  // concat
  //
  // A new block holding the first bytes followed by the second, with one
  // reference.
  static SharedBytes concat(std::span<const std::uint8_t> first,
                            std::span<const std::uint8_t> second);

  // The bytes of the block; they live as long as some handle holds it.
  std::span<const std::uint8_t> as_bytes() const noexcept { return {data(), size_}; }
  const std::uint8_t* data() const noexcept;
  std::size_t size() const noexcept { return size_; }

  // How many handles hold the block (0 without a block); for diagnostics and
  // tests, since another thread may change it at any time.
  std::size_t use_count() const noexcept;

 private:
  struct Block;

  void release() noexcept;

  Block* block_ = nullptr;
  std::size_t size_ = 0;
};

// How a SmallBytes holds its bytes.
enum class SmallBytesTag : std::uint8_t {
  Inline = 0,  // in the value itself, up to 30 bytes
  Owned = 1,   // a heap buffer of this value alone
  Shared = 2,  // a SharedBytes block
};

// SmallBytes
//
// An immutable byte string: a changed value is a new SmallBytes. Copying an
// inline value copies its bytes, an owned value its buffer, and a shared value
// only adds a reference to the block. A moved-from value is empty and inline.
class SmallBytes {
 public:
  static constexpr std::size_t INLINE_CAPACITY = 30;

  // The empty value, inline.
  SmallBytes() noexcept = default;

  SmallBytes(const SmallBytes& other);
  SmallBytes(SmallBytes&& other) noexcept;
  SmallBytes& operator=(const SmallBytes& other);
  SmallBytes& operator=(SmallBytes&& other) noexcept;
  ~SmallBytes();

  // copy_of
  //
  // A copy of the bytes: inline when they fit in 30 bytes, else owned.
  static SmallBytes copy_of(std::span<const std::uint8_t> bytes);

  // inline_bytes
  //
  // The bytes copied inline; more than 30 bytes is a broken invariant (panics).
  static SmallBytes inline_bytes(std::span<const std::uint8_t> bytes);

  // owned
  //
  // The bytes copied into a heap buffer of the value's own, whatever their
  // length.
  static SmallBytes owned(std::span<const std::uint8_t> bytes);

  // A value holding the shared block (and its length).
  explicit SmallBytes(SharedBytes shared) noexcept;

  // as_bytes
  //
  // A read-only view of the bytes, valid as long as the value.
  std::span<const std::uint8_t> as_bytes() const noexcept;

  // into_shared
  //
  // The value as a shared block: a shared value hands over its own block
  // (no bytes are copied); an inline or owned value is copied into a new block
  // with one reference. The value is left empty.
  SharedBytes into_shared() &&;

  SmallBytesTag tag() const noexcept { return tag_; }

 private:
  // The heap parts of the owned and shared forms live in the first 16 bytes of
  // storage_, so that a value takes 32 bytes whatever its form.
  struct OwnedParts {
    std::uint8_t* data;
    std::size_t size;
  };

  OwnedParts owned_parts() const noexcept;
  const SharedBytes& shared_parts() const noexcept;
  SharedBytes& shared_parts() noexcept;
  void destroy() noexcept;
  void take(SmallBytes&& other) noexcept;

  alignas(SharedBytes) alignas(OwnedParts) std::uint8_t storage_[INLINE_CAPACITY] = {};
  std::uint8_t inline_size_ = 0;
  SmallBytesTag tag_ = SmallBytesTag::Inline;
};

}  // namespace vorthal
