#include "core/codes/code_text.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/datatype/datatype.h"
#include "core/error.h"

namespace vorthal {

namespace {

Error code_text_ascii_error(std::optional<std::size_t> width, std::string fault) {
  std::string reason = "expected ASCII text";
  if (width) {
    reason += " of at most ";
    reason += std::to_string(*width);
    reason += " bytes";
  }
  reason += ", got ";
  reason += fault;
  return Error::invalid_record("$", std::move(reason));
}

// The index of the first byte of 0x80 or more, or the size; eight bytes at a
// time while whole words remain.
std::size_t code_text_first_high_byte(std::string_view text) {
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & HIGH_BITS) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

Result<std::string_view> ascii_code_text(std::optional<std::size_t> width, std::string_view bytes) {
  std::size_t m = bytes.size();
  while (m > 0 && bytes[m - 1] == '\0') --m;
  const std::string_view text = bytes.substr(0, m);
  if (const void* nul = std::memchr(text.data(), '\0', text.size()); nul != nullptr) {
    const auto at = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
    return code_text_ascii_error(width, "a NUL byte at " + std::to_string(at));
  }
  if (const std::size_t at = code_text_first_high_byte(text); at < text.size()) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(text[at]);
    std::string fault = "a non-ASCII byte 0x";
    fault += HEX[byte >> 4];
    fault += HEX[byte & 0xF];
    fault += " at ";
    fault += std::to_string(at);
    return code_text_ascii_error(width, std::move(fault));
  }
  if (width && m > *width) return code_text_ascii_error(width, std::to_string(m) + " bytes");
  return text;
}

std::optional<std::size_t> code_text_width(DataTypeId id) {
  switch (id.code()) {
    case DataTypeId::Country: return 2;
    case DataTypeId::Ccy: return 3;
    case DataTypeId::MicCode: return 4;
    case DataTypeId::CfiCode: return 6;
    case DataTypeId::SedolCode: return 7;
    case DataTypeId::Side: return 8;
    case DataTypeId::TimeInForce: return 8;
    case DataTypeId::CusipCode: return 9;
    case DataTypeId::State: return 10;
    case DataTypeId::IsinCode: return 12;
    case DataTypeId::FIGICode: return 12;
    case DataTypeId::BloombergCode: return 32;
    case DataTypeId::Unit: return 32;
    default: return std::nullopt;
  }
}

Result<std::string_view> code_text_for_kind(const DataType& datatype, std::string_view bytes) {
  const std::optional<std::size_t> width = code_text_width(datatype.id());
  if (!width) {
    return Error::invalid_data_type(
        "code", "expected one of the registered codes, got " + datatype.to_string());
  }
  return ascii_code_text(width, bytes);
}

}  // namespace vorthal
