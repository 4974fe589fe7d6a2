// The orders and hashes of MIME types and media types, as the scalar order
// and hash use them.
#include <algorithm>

#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/scalar/scalar_order.h"

namespace vorthal {

std::strong_ordering mime_type_cmp(const MimeType& a, const MimeType& b) {
  // A custom text never spells a known text, so equal texts are equal types.
  return a.as_str().compare(b.as_str()) <=> 0;
}

void mime_type_hash(const MimeType& value, ByteHasher& hasher) {
  hasher.write_text(value.as_str());
}

std::strong_ordering media_type_cmp(const MediaType& a, const MediaType& b) {
  if (const auto c = mime_type_cmp(a.mime_type(), b.mime_type()); c != 0) return c;
  const std::optional<Charset> a_charset = a.charset();
  const std::optional<Charset> b_charset = b.charset();
  if (a_charset.has_value() != b_charset.has_value()) {
    return a_charset.has_value() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  if (a_charset) {
    if (const auto c = a_charset->code() <=> b_charset->code(); c != 0) return c;
  }
  // No codings is the empty list, which orders before every present one.
  const std::span<const MimeType> x = a.encodings();
  const std::span<const MimeType> y = b.encodings();
  const std::size_t common = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto c = mime_type_cmp(x[i], y[i]); c != 0) return c;
  }
  return x.size() <=> y.size();
}

void media_type_hash(const MediaType& value, ByteHasher& hasher) {
  mime_type_hash(value.mime_type(), hasher);
  const std::optional<Charset> charset = value.charset();
  hasher.write_u8(charset ? charset->code() : 0xFF);
  const std::span<const MimeType> encodings = value.encodings();
  hasher.write_u64(encodings.size());
  for (const MimeType& encoding : encodings) mime_type_hash(encoding, hasher);
}

}  // namespace vorthal
