#include "core/string/small_bytes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>

#include "core/panic.h"

namespace vorthal {

// The block: its reference count, then the bytes.
struct SharedBytes::Block {
  std::atomic<std::size_t> references{1};

  std::uint8_t* bytes() noexcept { return reinterpret_cast<std::uint8_t*>(this + 1); }
};

SharedBytes::SharedBytes(const SharedBytes& other) noexcept
    : block_(other.block_), size_(other.size_) {
  if (block_ != nullptr) block_->references.fetch_add(1, std::memory_order_relaxed);
}

SharedBytes& SharedBytes::operator=(const SharedBytes& other) noexcept {
  SharedBytes copy(other);
  *this = std::move(copy);
  return *this;
}

SharedBytes& SharedBytes::operator=(SharedBytes&& other) noexcept {
  if (this != &other) {
    release();
    block_ = std::exchange(other.block_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SharedBytes::~SharedBytes() { release(); }

void SharedBytes::release() noexcept {
  if (block_ == nullptr) return;
  if (block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block_->~Block();
    ::operator delete(static_cast<void*>(block_));
  }
  block_ = nullptr;
  size_ = 0;
}

SharedBytes SharedBytes::copy_of(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > std::numeric_limits<std::size_t>::max() - sizeof(Block)) {
    throw std::bad_alloc();
  }
  void* memory = ::operator new(sizeof(Block) + bytes.size());
  SharedBytes shared;
  shared.block_ = new (memory) Block;
  shared.size_ = bytes.size();
  if (!bytes.empty()) std::memcpy(shared.block_->bytes(), bytes.data(), bytes.size());
  return shared;
}

SharedBytes SharedBytes::concat(std::span<const std::uint8_t> first,
                                std::span<const std::uint8_t> second) {
  if (second.size() > std::numeric_limits<std::size_t>::max() - sizeof(Block) - first.size()) {
    throw std::bad_alloc();
  }
  void* memory = ::operator new(sizeof(Block) + first.size() + second.size());
  SharedBytes shared;
  shared.block_ = new (memory) Block;
  shared.size_ = first.size() + second.size();
  if (!first.empty()) std::memcpy(shared.block_->bytes(), first.data(), first.size());
  if (!second.empty()) {
    std::memcpy(shared.block_->bytes() + first.size(), second.data(), second.size());
  }
  return shared;
}

const std::uint8_t* SharedBytes::data() const noexcept {
  return block_ == nullptr ? nullptr : block_->bytes();
}

std::size_t SharedBytes::use_count() const noexcept {
  return block_ == nullptr ? 0 : block_->references.load(std::memory_order_relaxed);
}

static_assert(sizeof(SmallBytes) == 32, "a byte value takes 32 bytes");
static_assert(sizeof(SharedBytes) <= SmallBytes::INLINE_CAPACITY);

SmallBytes::SmallBytes(const SmallBytes& other) : inline_size_(0), tag_(SmallBytesTag::Inline) {
  switch (other.tag_) {
    case SmallBytesTag::Inline:
      std::memcpy(storage_, other.storage_, INLINE_CAPACITY);
      inline_size_ = other.inline_size_;
      break;
    case SmallBytesTag::Owned:
      *this = owned(other.as_bytes());
      break;
    case SmallBytesTag::Shared:
      new (storage_) SharedBytes(other.shared_parts());
      tag_ = SmallBytesTag::Shared;
      break;
  }
}

SmallBytes::SmallBytes(SmallBytes&& other) noexcept { take(std::move(other)); }

SmallBytes& SmallBytes::operator=(const SmallBytes& other) {
  if (this != &other) {
    SmallBytes copy(other);
    *this = std::move(copy);
  }
  return *this;
}

SmallBytes& SmallBytes::operator=(SmallBytes&& other) noexcept {
  if (this != &other) {
    destroy();
    take(std::move(other));
  }
  return *this;
}

SmallBytes::~SmallBytes() { destroy(); }

SmallBytes::SmallBytes(SharedBytes shared) noexcept : tag_(SmallBytesTag::Shared) {
  new (storage_) SharedBytes(std::move(shared));
}

SmallBytes SmallBytes::copy_of(std::span<const std::uint8_t> bytes) {
  return bytes.size() <= INLINE_CAPACITY ? inline_bytes(bytes) : owned(bytes);
}

SmallBytes SmallBytes::inline_bytes(std::span<const std::uint8_t> bytes) {
  VORTHAL_CHECK(bytes.size() <= INLINE_CAPACITY, "an inline byte value holds at most 30 bytes");
  SmallBytes value;
  if (!bytes.empty()) std::memcpy(value.storage_, bytes.data(), bytes.size());
  value.inline_size_ = static_cast<std::uint8_t>(bytes.size());
  return value;
}

SmallBytes SmallBytes::owned(std::span<const std::uint8_t> bytes) {
  OwnedParts parts{nullptr, bytes.size()};
  if (!bytes.empty()) {
    parts.data = new std::uint8_t[bytes.size()];
    std::memcpy(parts.data, bytes.data(), bytes.size());
  }
  SmallBytes value;
  std::memcpy(value.storage_, &parts, sizeof parts);
  value.tag_ = SmallBytesTag::Owned;
  return value;
}

std::span<const std::uint8_t> SmallBytes::as_bytes() const noexcept {
  switch (tag_) {
    case SmallBytesTag::Inline:
      return {storage_, inline_size_};
    case SmallBytesTag::Owned: {
      const OwnedParts parts = owned_parts();
      return {parts.data, parts.size};
    }
    case SmallBytesTag::Shared:
      return shared_parts().as_bytes();
  }
  return {};
}

SharedBytes SmallBytes::into_shared() && {
  SharedBytes shared = tag_ == SmallBytesTag::Shared ? std::move(shared_parts())
                                                     : SharedBytes::copy_of(as_bytes());
  destroy();
  return shared;
}

SmallBytes::OwnedParts SmallBytes::owned_parts() const noexcept {
  OwnedParts parts;
  std::memcpy(&parts, storage_, sizeof parts);
  return parts;
}

const SharedBytes& SmallBytes::shared_parts() const noexcept {
  return *std::launder(reinterpret_cast<const SharedBytes*>(storage_));
}

SharedBytes& SmallBytes::shared_parts() noexcept {
  return *std::launder(reinterpret_cast<SharedBytes*>(storage_));
}

// Frees what the value holds and leaves it empty and inline.
void SmallBytes::destroy() noexcept {
  switch (tag_) {
    case SmallBytesTag::Inline:
      break;
    case SmallBytesTag::Owned:
      delete[] owned_parts().data;
      break;
    case SmallBytesTag::Shared:
      shared_parts().~SharedBytes();
      break;
  }
  inline_size_ = 0;
  tag_ = SmallBytesTag::Inline;
}

// Moves other's bytes into this value, which holds nothing; other is left
// empty and inline.
void SmallBytes::take(SmallBytes&& other) noexcept {
  tag_ = other.tag_;
  inline_size_ = other.inline_size_;
  switch (other.tag_) {
    case SmallBytesTag::Inline:
      std::memcpy(storage_, other.storage_, INLINE_CAPACITY);
      break;
    case SmallBytesTag::Owned:
      std::memcpy(storage_, other.storage_, sizeof(OwnedParts));
      other.tag_ = SmallBytesTag::Inline;  // the buffer now belongs to this value
      break;
    case SmallBytesTag::Shared:
      new (storage_) SharedBytes(std::move(other.shared_parts()));
      break;
  }
  other.destroy();
}

}  // namespace vorthal
