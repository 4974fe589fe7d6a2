#include "core/scalar/structural_wire.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include "core/codes/code_parse.h"
#include "core/decimal/int256.h"
#include "core/geo/wkb.h"
#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/panic.h"
#include "core/scalar/arithmetic.h"
#include "core/scalar/record_value.h"
#include "core/scalar/scalar_document.h"
#include "core/scalar/temporal_text.h"
#include "core/scalar/value_reading.h"
#include "core/scalar/value_stream.h"
#include "core/string/utf8.h"
#include "core/uri/uri.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"
#include "core/uuid/uuid_text.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal {

const std::array<std::string_view, STRUCTURAL_WIRE_NAME_COUNT> STRUCTURAL_WIRE_NAMES = {
    "null",        "bool",
    "i8",          "i16",
    "i32",         "i64",
    "u8",          "u16",
    "u32",         "u64",
    "i128",        "u128",
    "f16",         "f32",
    "f64",         "d32",
    "d64",         "d128",
    "d256",        "string",
    "country",     "ccy",
    "mic",         "cfi",
    "isin",        "cusip",
    "sedol",       "bloomberg",
    "side",        "state",
    "timeinforce", "uuid",
    "version",     "timezone",
    "mimetype",    "mediatype",
    "url",         "urn",
    "bytes",       "geometry",
    "geography",   "date32",
    "date64",      "time32",
    "time64",      "datetime64",
    "duration32",  "duration64",
    "interval",    "list",
    "serie",       "list_view",
    "list_view_serie", "serie_view",
    "fixed_size_list", "fixed_size_list_serie",
    "fixed_size_serie", "large_list",
    "large_list_serie", "large_serie",
    "large_list_view", "large_list_view_serie",
    "large_serie_view", "map",
    "sorted_map",  "struct",
    "variant",     "figi",
    "unit",
};

namespace {

struct SwAlias {
  std::string_view name;
  StructuralWireKind kind;
};

constexpr std::array<SwAlias, 9> SW_ALIASES = {{
    {"list", StructuralWireKind::Serie},
    {"list_view", StructuralWireKind::SerieView},
    {"list_view_serie", StructuralWireKind::SerieView},
    {"fixed_size_list", StructuralWireKind::FixedSizeSerie},
    {"fixed_size_list_serie", StructuralWireKind::FixedSizeSerie},
    {"large_list", StructuralWireKind::LargeSerie},
    {"large_list_serie", StructuralWireKind::LargeSerie},
    {"large_list_view", StructuralWireKind::LargeSerieView},
    {"large_list_view_serie", StructuralWireKind::LargeSerieView},
}};

constexpr std::array<std::string_view, STRUCTURAL_WIRE_KIND_COUNT> SW_KIND_NAMES = {{
#define X(Name, Index, WrittenName, Tag) WrittenName,
    VORTHAL_FOR_EACH_STRUCTURAL_WIRE_KIND(X)
#undef X
}};

constexpr std::array<ScalarTag, STRUCTURAL_WIRE_KIND_COUNT> SW_KIND_TAGS = {{
#define X(Name, Index, WrittenName, Tag) ScalarTag::Tag,
    VORTHAL_FOR_EACH_STRUCTURAL_WIRE_KIND(X)
#undef X
}};

constexpr bool sw_indexes_follow_rows() {
  std::size_t index = 0;
#define X(Name, Index, ...) \
  if (Index != index++) return false;
  VORTHAL_FOR_EACH_STRUCTURAL_WIRE_KIND(X)
#undef X
  return index == STRUCTURAL_WIRE_KIND_COUNT;
}
static_assert(sw_indexes_follow_rows(), "structural wire kinds are 0 to 59 in table order");

// The string layouts by leaf code (the order of the string tags) and the
// byte layouts by their code (the order of the byte tags), by datatype name.
constexpr std::array<std::string_view, 18> SW_STRING_LAYOUTS = {
    "utf8",         "large_utf8",       "utf8_view",   "large_utf8_view", "fixed_utf8",
    "sized_utf8",   "ascii",            "large_ascii", "ascii_view",      "large_ascii_view",
    "fixed_ascii",  "sized_ascii",      "cp1252",      "large_cp1252",    "cp1252_view",
    "large_cp1252_view", "fixed_cp1252", "sized_cp1252"};
constexpr std::array<std::string_view, 6> SW_BYTE_LAYOUTS = {
    "binary", "large_binary", "binary_view", "large_binary_view", "fixed_binary", "sized_binary"};

template <std::size_t N>
std::string sw_one_of(const std::array<std::string_view, N>& names) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i) {
    text += i == 0 ? "`" : ", `";
    text += names[i];
    text += '`';
  }
  return text;
}

template <std::size_t N>
Error sw_unknown_variant(std::string_view name, const std::array<std::string_view, N>& names) {
  std::string text = "unknown variant `";
  text += name;
  text += "`, expected one of ";
  text += sw_one_of(names);
  return wire_error(std::move(text));
}

template <std::size_t N>
std::optional<std::size_t> sw_find(std::string_view name,
                                   const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return i;
  }
  return std::nullopt;
}

std::string sw_got_number(std::string_view text) {
  std::string got = "the number ";
  got += text;
  return got;
}

// --- numbers -------------------------------------------------------------------

struct SwInteger {
  bool negative;
  UInt128 magnitude;
};

// The value of a number written as an integer. None when it carries a
// fraction or an exponent or is no number (too_large stays false), or when
// its magnitude needs more than 128 bits (too_large set).
std::optional<SwInteger> sw_integer(std::string_view text, bool& too_large) {
  too_large = false;
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) at = 1;
  if (at >= text.size()) return std::nullopt;
  UInt128 magnitude = 0;
  constexpr UInt128 MAX = ~UInt128{0};
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<unsigned>(c - '0');
    if (magnitude > (MAX - digit) / 10) {
      // Keep scanning: a fraction or exponent later makes this no integer.
      for (++at; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
      }
      too_large = true;
      return std::nullopt;
    }
    magnitude = magnitude * 10 + digit;
  }
  return SwInteger{negative, magnitude};
}

template <class T>
std::optional<T> sw_narrow(const SwInteger& value) {
  if constexpr (std::is_same_v<T, Int128> || std::is_signed_v<T>) {
    constexpr int BITS = std::is_same_v<T, Int128> ? 128 : 8 * static_cast<int>(sizeof(T));
    const UInt128 limit = UInt128{1} << (BITS - 1);
    if (value.negative) {
      if (value.magnitude > limit) return std::nullopt;
      return static_cast<T>(UInt128{0} - value.magnitude);
    }
    if (value.magnitude >= limit) return std::nullopt;
    return static_cast<T>(value.magnitude);
  } else {
    constexpr UInt128 MAX = std::is_same_v<T, UInt128>
                                ? ~UInt128{0}
                                : static_cast<UInt128>(std::numeric_limits<T>::max());
    if (value.negative && value.magnitude != 0) return std::nullopt;
    if (value.magnitude > MAX) return std::nullopt;
    return static_cast<T>(value.magnitude);
  }
}

// The nearest binary64 value of a JSON number; a magnitude below the
// smallest subnormal is zero, one beyond the largest finite value none.
std::optional<double> sw_double(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size()) return value;
  if (ec != std::errc::result_out_of_range) return std::nullopt;
  // Out of range: tell an underflow from an overflow by the decimal exponent.
  std::string_view t = text;
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  const std::size_t e = t.find_first_of("eE");
  std::int64_t exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = t.substr(e + 1);
    bool exponent_negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
      exponent_negative = digits[0] == '-';
      digits.remove_prefix(1);
    }
    for (const char c : digits) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }
  const std::string_view mantissa = t.substr(0, e);
  const std::size_t point = mantissa.find('.');
  std::string_view whole = mantissa.substr(0, point);
  while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);
  std::int64_t magnitude = 0;
  if (!whole.empty()) {
    magnitude = static_cast<std::int64_t>(whole.size()) + exponent;
  } else {
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    std::int64_t zeros = 0;
    while (zeros < static_cast<std::int64_t>(fraction.size()) && fraction[zeros] == '0') ++zeros;
    magnitude = exponent - zeros;
  }
  if (magnitude <= 0) return negative ? -0.0 : 0.0;
  return std::nullopt;
}

bool sw_is_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = decode_utf8_at(text, at).length;
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// --- the reader ----------------------------------------------------------------

// A string or byte leaf read from its object form: the layout's index, the
// width (0 where the layout has none) and the payload.
template <class Payload>
struct SwLayoutObject {
  std::uint8_t layout;
  std::uint32_t width;
  Payload payload;
};

template <class Source>
class SwReader {
 public:
  explicit SwReader(Source& source) : src_(source) {}

  Result<StructuralWire> read_wire();
  Result<Scalar> read_scalar();
  Result<StructuralWire::Payload> read_payload(StructuralWireKind kind);
  Result<Interval> read_interval();

 private:
  Result<StructuralWireKind> read_kind();
  template <class T>
  Result<T> read_int(std::string_view expected);
  Result<SmallString> read_text(std::string_view expected);
  Result<SmallBytes> read_byte_array();
  Result<Scalar> read_float(StructuralWireKind kind);
  Result<Scalar> read_decimal(StructuralWireKind kind);
  Result<Scalar> read_string_payload();
  Result<Scalar> read_bytes_payload();
  // The object form of a string or byte leaf: "layout" (a name of
  // `layouts`), "fixed" (the width, required by the fixed and sized
  // layouts) and the payload under `payload_key`, in any order.
  template <std::size_t N, class Payload, class ReadPayload>
  Result<SwLayoutObject<Payload>> read_layout_object(
      const std::array<std::string_view, N>& layouts, std::string_view layout_expected,
      std::string_view payload_key, ScalarTag first_tag, ReadPayload&& read_content);
  Result<TemporalPayload> read_temporal(bool narrow);
  Result<TimeUnit> read_unit();
  Result<std::vector<Scalar>> read_items();
  Result<MappingEntries> read_entries();
  Result<RecordFields> read_fields();
  Result<VariantPayload> read_variant();
  // The length error of an array with more items than `read`, the rest of
  // which is read to count it (or the error met reading it).
  Error count_extra(std::size_t read, std::string_view expected);

  Source& src_;
};

template <class Source>
Error SwReader<Source>::count_extra(std::size_t read, std::string_view expected) {
  std::size_t count = read;
  while (true) {
    auto skipped = src_.skip();
    if (!skipped.ok()) return std::move(skipped).error();
    ++count;
    auto more = src_.next_item();
    if (!more.ok()) return std::move(more).error();
    if (!*more) break;
  }
  return wire_length_error(count, expected);
}

template <class Source>
template <class T>
Result<T> SwReader<Source>::read_int(std::string_view expected) {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind kind, src_.peek());
  if (kind != WireNodeKind::Number) return wire_type_error(expected, wire_node_kind_name(kind));
  VORTHAL_ASSIGN_OR_RETURN(const std::string_view text, src_.read_number());
  bool too_large = false;
  const std::optional<SwInteger> value = sw_integer(text, too_large);
  if (!value && !too_large) return wire_type_error(expected, sw_got_number(text));
  std::optional<T> narrowed;
  if (value) narrowed = sw_narrow<T>(*value);
  if (!narrowed) return wire_value_error(expected, text);
  return *narrowed;
}

template <class Source>
Result<SmallString> SwReader<Source>::read_text(std::string_view expected) {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind kind, src_.peek());
  if (kind != WireNodeKind::String) return wire_type_error(expected, wire_node_kind_name(kind));
  VORTHAL_ASSIGN_OR_RETURN(const std::string_view text, src_.read_string());
  if constexpr (std::is_same_v<Source, ContentSource>) {
    // A tree built elsewhere may hold bytes its reader did not check.
    if (!sw_is_utf8(text)) return wire_value_error(expected, "a string that is not UTF-8");
  }
  return SmallString(text);
}

template <class Source>
Result<SmallBytes> SwReader<Source>::read_byte_array() {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind kind, src_.peek());
  if (kind != WireNodeKind::Array) {
    return wire_type_error("an array of bytes", wire_node_kind_name(kind));
  }
  VORTHAL_TRY(src_.begin_array());
  std::vector<std::uint8_t> bytes;
  while (true) {
    VORTHAL_ASSIGN_OR_RETURN(const bool more, src_.next_item());
    if (!more) break;
    VORTHAL_ASSIGN_OR_RETURN(const std::uint8_t byte, read_int<std::uint8_t>("a byte 0 to 255"));
    bytes.push_back(byte);
  }
  return SmallBytes::copy_of(bytes);
}

template <class Source>
Result<StructuralWireKind> SwReader<Source>::read_kind() {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind kind, src_.peek());
  if (kind == WireNodeKind::String) {
    VORTHAL_ASSIGN_OR_RETURN(const std::string_view name, src_.read_string());
    if (const auto found = structural_wire_kind_from_name(name)) return *found;
    return sw_unknown_variant(name, STRUCTURAL_WIRE_NAMES);
  }
  if (kind == WireNodeKind::Number) {
    VORTHAL_ASSIGN_OR_RETURN(const std::string_view text, src_.read_number());
    bool too_large = false;
    const std::optional<SwInteger> index = sw_integer(text, too_large);
    if (!index || (index->negative && index->magnitude != 0) ||
        index->magnitude >= STRUCTURAL_WIRE_KIND_COUNT) {
      return wire_value_error("a variant index 0 <= i < 60", text);
    }
    return static_cast<StructuralWireKind>(static_cast<std::uint8_t>(index->magnitude));
  }
  return wire_type_error("a kind name or variant index", wire_node_kind_name(kind));
}

template <class Source>
Result<StructuralWire> SwReader<Source>::read_wire() {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  constexpr std::string_view PAIR = "a [type, value] pair";
  if (node == WireNodeKind::Array) {
    VORTHAL_TRY(src_.begin_array());
    VORTHAL_ASSIGN_OR_RETURN(bool more, src_.next_item());
    if (!more) return wire_length_error(0, PAIR);
    VORTHAL_ASSIGN_OR_RETURN(const StructuralWireKind kind, read_kind());
    VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
    if (!more) return wire_length_error(1, PAIR);
    VORTHAL_ASSIGN_OR_RETURN(StructuralWire::Payload payload, read_payload(kind));
    VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
    if (more) return count_extra(2, PAIR);
    return StructuralWire{kind, std::move(payload)};
  }
  if (node != WireNodeKind::Object) {
    return wire_type_error("a scalar document (an object or a [type, value] pair)",
                           wire_node_kind_name(node));
  }
  VORTHAL_TRY(src_.begin_object());
  std::optional<StructuralWireKind> kind;
  std::optional<StructuralWire::Payload> payload;
  // A payload met before its kind (at most one; a vector keeps the compiler
  // from guessing at an optional's uninitialised state).
  std::vector<typename Source::Buffered> buffered;
  bool seen_value = false;
  while (true) {
    VORTHAL_ASSIGN_OR_RETURN(const std::optional<std::string_view> key, src_.next_key());
    if (!key) break;
    if (*key == "type") {
      if (kind) return wire_duplicate_field("type");
      VORTHAL_ASSIGN_OR_RETURN(kind, read_kind());
      if (!buffered.empty()) {
        // The payload came first: read it now that its kind is known.
        ContentSource content(buffered_node(buffered.front()), src_.depth(),
                              SCALAR_DOCUMENT_MAX_DEPTH);
        SwReader<ContentSource> reader(content);
        VORTHAL_ASSIGN_OR_RETURN(payload, reader.read_payload(*kind));
        buffered.clear();
      }
    } else if (*key == "value") {
      if (seen_value) return wire_duplicate_field("value");
      seen_value = true;
      if (kind) {
        VORTHAL_ASSIGN_OR_RETURN(payload, read_payload(*kind));
      } else {
        VORTHAL_ASSIGN_OR_RETURN(typename Source::Buffered captured, src_.capture());
        buffered.push_back(std::move(captured));
      }
    } else {
      VORTHAL_TRY(src_.skip());
    }
  }
  if (!kind) return wire_missing_field("type");
  if (!seen_value) {
    if (*kind != StructuralWireKind::Null) return wire_missing_field("value");
    payload.emplace(std::monostate{});
  }
  return StructuralWire{*kind, std::move(*payload)};
}

template <class Source>
Result<Scalar> SwReader<Source>::read_scalar() {
  VORTHAL_ASSIGN_OR_RETURN(StructuralWire wire, read_wire());
  auto scalar = std::move(wire).into_scalar();
  if (!scalar.ok()) return wire_custom(std::move(scalar).error());
  return scalar;
}

template <class Source>
Result<Scalar> SwReader<Source>::read_float(StructuralWireKind kind) {
  std::string_view expected = "an exact 0x-prefixed f64 bit string or floating number";
  unsigned width = 64;
  if (kind == StructuralWireKind::F16) {
    expected = "an exact 0x-prefixed f16 bit string or floating number";
    width = 16;
  } else if (kind == StructuralWireKind::F32) {
    expected = "an exact 0x-prefixed f32 bit string or floating number";
    width = 32;
  }
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  std::uint64_t bits = 0;
  if (node == WireNodeKind::String) {
    VORTHAL_ASSIGN_OR_RETURN(const std::string_view text, src_.read_string());
    VORTHAL_ASSIGN_OR_RETURN(bits, read_float_bits(text, width));
  } else if (node == WireNodeKind::Number) {
    VORTHAL_ASSIGN_OR_RETURN(const std::string_view text, src_.read_number());
    const std::optional<double> value = sw_double(text);
    const std::string_view range = width == 16   ? "a number within the f16 range"
                                   : width == 32 ? "a number within the f32 range"
                                                 : "a number within the f64 range";
    if (!value) return wire_value_error(range, text);
    if (width == 64) return Scalar::f64(*value);
    if (width == 32) {
      const auto narrowed = static_cast<float>(*value);
      if (std::isinf(narrowed)) return wire_value_error(range, text);
      return Scalar::f32(narrowed);
    }
    const std::uint16_t half = f64_to_f16(*value);
    if ((half & 0x7FFF) == 0x7C00) return wire_value_error(range, text);
    return Scalar::f16_bits(half);
  } else {
    return wire_type_error(expected, wire_node_kind_name(node));
  }
  if (width == 16) return Scalar::f16_bits(static_cast<std::uint16_t>(bits));
  if (width == 32) return Scalar::f32(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  return Scalar::f64(std::bit_cast<double>(bits));
}

template <class Source>
Result<Scalar> SwReader<Source>::read_decimal(StructuralWireKind kind) {
  constexpr std::string_view PAIR = "a [coefficient, scale] pair";
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  if (node != WireNodeKind::Array) return wire_type_error(PAIR, wire_node_kind_name(node));
  VORTHAL_TRY(src_.begin_array());
  VORTHAL_ASSIGN_OR_RETURN(bool more, src_.next_item());
  if (!more) return wire_length_error(0, PAIR);
  std::int64_t narrow = 0;
  Int128 wide = 0;
  Int256 widest;
  switch (kind) {
    case StructuralWireKind::D32: {
      VORTHAL_ASSIGN_OR_RETURN(narrow, read_int<std::int32_t>("a signed 32-bit coefficient"));
      break;
    }
    case StructuralWireKind::D64: {
      VORTHAL_ASSIGN_OR_RETURN(narrow, read_int<std::int64_t>("a signed 64-bit coefficient"));
      break;
    }
    case StructuralWireKind::D128: {
      VORTHAL_ASSIGN_OR_RETURN(wide, read_int<Int128>("a signed 128-bit coefficient"));
      break;
    }
    default: {
      constexpr std::string_view DIGITS = "a signed 256-bit coefficient as decimal digits";
      VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind text_node, src_.peek());
      if (text_node != WireNodeKind::String) {
        return wire_type_error(DIGITS, wire_node_kind_name(text_node));
      }
      VORTHAL_ASSIGN_OR_RETURN(const std::string_view text, src_.read_string());
      std::string_view digits = text;
      if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
      bool plain = !digits.empty();
      for (const char c : digits) plain = plain && c >= '0' && c <= '9';
      auto parsed = plain ? Int256::from_str(text) : Result<Int256>(Int256::MIN);
      if (!plain || !parsed.ok()) {
        std::string got = "\"";
        got += text;
        got += '"';
        return wire_value_error(DIGITS, got);
      }
      widest = *parsed;
      break;
    }
  }
  VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
  if (!more) return wire_length_error(1, PAIR);
  VORTHAL_ASSIGN_OR_RETURN(const std::int8_t scale, read_int<std::int8_t>("a signed 8-bit scale"));
  VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
  if (more) return count_extra(2, PAIR);
  switch (kind) {
    case StructuralWireKind::D32: return Scalar::d32(static_cast<std::int32_t>(narrow), scale);
    case StructuralWireKind::D64: return Scalar::d64(narrow, scale);
    case StructuralWireKind::D128: return Scalar::d128(wide, scale);
    default: return Scalar::d256(widest, scale);
  }
}

template <class Source>
template <std::size_t N, class Payload, class ReadPayload>
Result<SwLayoutObject<Payload>> SwReader<Source>::read_layout_object(
    const std::array<std::string_view, N>& layouts, std::string_view layout_expected,
    std::string_view payload_key, ScalarTag first_tag, ReadPayload&& read_content) {
  VORTHAL_TRY(src_.begin_object());
  std::optional<std::size_t> layout;
  std::optional<std::uint32_t> width;
  std::optional<Payload> payload;
  while (true) {
    VORTHAL_ASSIGN_OR_RETURN(const std::optional<std::string_view> key, src_.next_key());
    if (!key) break;
    if (*key == "layout") {
      if (layout) return wire_duplicate_field("layout");
      VORTHAL_ASSIGN_OR_RETURN(const SmallString name, read_text(layout_expected));
      layout = sw_find(name.view(), layouts);
      if (!layout) return sw_unknown_variant(name.view(), layouts);
    } else if (*key == "fixed") {
      if (width) return wire_duplicate_field("fixed");
      VORTHAL_ASSIGN_OR_RETURN(width, read_int<std::uint32_t>("an unsigned 32-bit width"));
    } else if (*key == payload_key) {
      if (payload) return wire_duplicate_field(payload_key);
      VORTHAL_ASSIGN_OR_RETURN(payload, read_content());
    } else {
      VORTHAL_TRY(src_.skip());
    }
  }
  if (!layout) return wire_missing_field("layout");
  const auto tag = static_cast<ScalarTag>(static_cast<std::uint8_t>(first_tag) + *layout);
  if (has_width_tag(tag) && !width) return wire_missing_field("fixed");
  if (!payload) return wire_missing_field(payload_key);
  return SwLayoutObject<Payload>{static_cast<std::uint8_t>(*layout),
                                 has_width_tag(tag) ? *width : 0, std::move(*payload)};
}

template <class Source>
Result<Scalar> SwReader<Source>::read_string_payload() {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  if (node == WireNodeKind::String) {
    VORTHAL_ASSIGN_OR_RETURN(SmallString text, read_text("a text"));
    return Scalar::string(std::move(text));
  }
  if (node != WireNodeKind::Object) {
    return wire_type_error("a text or a string layout object", wire_node_kind_name(node));
  }
  VORTHAL_ASSIGN_OR_RETURN(
      SwLayoutObject<SmallString> object,
      (read_layout_object<SW_STRING_LAYOUTS.size(), SmallString>(
          SW_STRING_LAYOUTS, "a string layout name", "text", ScalarTag::String,
          [this] { return read_text("a text"); })));
  auto leaf = string_leaf_from_stream(object.layout, object.width, std::move(object.payload));
  if (!leaf.ok()) return wire_custom(std::move(leaf).error());
  return leaf;
}

template <class Source>
Result<Scalar> SwReader<Source>::read_bytes_payload() {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  if (node == WireNodeKind::Array) {
    VORTHAL_ASSIGN_OR_RETURN(SmallBytes bytes, read_byte_array());
    return Scalar::byte_string(ScalarTag::Bytes, std::move(bytes));
  }
  if (node != WireNodeKind::Object) {
    return wire_type_error("an array of bytes or a byte layout object", wire_node_kind_name(node));
  }
  VORTHAL_ASSIGN_OR_RETURN(
      SwLayoutObject<SmallBytes> object,
      (read_layout_object<SW_BYTE_LAYOUTS.size(), SmallBytes>(
          SW_BYTE_LAYOUTS, "a byte layout name", "bytes", ScalarTag::Bytes,
          [this] { return read_byte_array(); })));
  auto leaf = bytes_leaf_from_stream(object.layout, object.width, std::move(object.payload));
  if (!leaf.ok()) return wire_custom(std::move(leaf).error());
  return leaf;
}

template <class Source>
Result<TimeUnit> SwReader<Source>::read_unit() {
  VORTHAL_ASSIGN_OR_RETURN(const SmallString text, read_text("a temporal unit name"));
  auto unit = TemporalUnit::from_str(text.view());
  if (!unit.ok()) return wire_custom(std::move(unit).error());
  return *unit;
}

template <class Source>
Result<TemporalPayload> SwReader<Source>::read_temporal(bool narrow) {
  const std::string_view triple = narrow ? "tuple variant Temporal32::Triple with 3 elements"
                                         : "tuple variant Temporal64::Triple with 3 elements";
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  if (node == WireNodeKind::String) {
    VORTHAL_ASSIGN_OR_RETURN(SmallString text, read_text("a temporal text"));
    return TemporalPayload(std::move(text));
  }
  if (node != WireNodeKind::Array) {
    return wire_error(narrow ? "data did not match any variant of untagged enum Temporal32"
                             : "data did not match any variant of untagged enum Temporal64");
  }
  VORTHAL_TRY(src_.begin_array());
  TemporalTriple value;
  VORTHAL_ASSIGN_OR_RETURN(bool more, src_.next_item());
  if (!more) return wire_length_error(0, triple);
  if (narrow) {
    VORTHAL_ASSIGN_OR_RETURN(value.count, read_int<std::int32_t>("a signed 32-bit count"));
  } else {
    VORTHAL_ASSIGN_OR_RETURN(value.count, read_int<std::int64_t>("a signed 64-bit count"));
  }
  VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
  if (!more) return wire_length_error(1, triple);
  VORTHAL_ASSIGN_OR_RETURN(value.unit, read_unit());
  VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
  if (!more) return wire_length_error(2, triple);
  VORTHAL_ASSIGN_OR_RETURN(const SmallString zone_name, read_text("a time zone name"));
  auto zone = Timezone::from_str(zone_name.view());
  if (!zone.ok()) return wire_custom(std::move(zone).error());
  value.zone = *zone;
  VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
  if (more) return count_extra(3, triple);
  return TemporalPayload(value);
}

template <class Source>
Result<Interval> SwReader<Source>::read_interval() {
  constexpr std::string_view RECORD = "struct Wire with 4 elements";
  constexpr std::array<std::string_view, 4> NAMES = {"months", "days", "nanoseconds", "unit"};
  Interval value;
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  const auto read_member = [&](std::size_t index) -> Result<void> {
    switch (index) {
      case 0: {
        VORTHAL_ASSIGN_OR_RETURN(value.months, read_int<std::int32_t>("a signed 32-bit month count"));
        return {};
      }
      case 1: {
        VORTHAL_ASSIGN_OR_RETURN(value.days, read_int<std::int32_t>("a signed 32-bit day count"));
        return {};
      }
      case 2: {
        VORTHAL_ASSIGN_OR_RETURN(value.nanoseconds,
                                 read_int<std::int64_t>("a signed 64-bit nanosecond count"));
        return {};
      }
      default: {
        VORTHAL_ASSIGN_OR_RETURN(value.layout, read_unit());
        return {};
      }
    }
  };
  if (node == WireNodeKind::Array) {
    VORTHAL_TRY(src_.begin_array());
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
      VORTHAL_ASSIGN_OR_RETURN(const bool more, src_.next_item());
      if (!more) return wire_length_error(i, RECORD);
      VORTHAL_TRY(read_member(i));
    }
    VORTHAL_ASSIGN_OR_RETURN(const bool more, src_.next_item());
    if (more) return count_extra(NAMES.size(), RECORD);
  } else if (node == WireNodeKind::Object) {
    VORTHAL_TRY(src_.begin_object());
    std::array<bool, 4> seen = {};
    while (true) {
      VORTHAL_ASSIGN_OR_RETURN(const std::optional<std::string_view> key, src_.next_key());
      if (!key) break;
      const std::optional<std::size_t> index = sw_find(*key, NAMES);
      if (!index) {
        VORTHAL_TRY(src_.skip());
        continue;
      }
      if (seen[*index]) return wire_duplicate_field(NAMES[*index]);
      seen[*index] = true;
      VORTHAL_TRY(read_member(*index));
    }
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
      if (!seen[i]) return wire_missing_field(NAMES[i]);
    }
  } else {
    return wire_type_error("struct Wire", wire_node_kind_name(node));
  }
  if (!interval_fits_layout(value)) {
    return wire_custom(
        Error::invalid_record("$", "Interval components do not fit the selected layout"));
  }
  return value;
}

template <class Source>
Result<std::vector<Scalar>> SwReader<Source>::read_items() {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  if (node != WireNodeKind::Array) {
    return wire_type_error("an array of scalar documents", wire_node_kind_name(node));
  }
  VORTHAL_TRY(src_.begin_array());
  std::vector<Scalar> items;
  while (true) {
    VORTHAL_ASSIGN_OR_RETURN(const bool more, src_.next_item());
    if (!more) break;
    VORTHAL_ASSIGN_OR_RETURN(Scalar item, read_scalar());
    items.push_back(std::move(item));
  }
  return items;
}

template <class Source>
Result<MappingEntries> SwReader<Source>::read_entries() {
  constexpr std::string_view PAIR = "a [key, value] pair";
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  if (node != WireNodeKind::Array) {
    return wire_type_error("an array of [key, value] pairs", wire_node_kind_name(node));
  }
  VORTHAL_TRY(src_.begin_array());
  MappingEntries entries;
  while (true) {
    VORTHAL_ASSIGN_OR_RETURN(bool more, src_.next_item());
    if (!more) break;
    VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind pair, src_.peek());
    if (pair != WireNodeKind::Array) return wire_type_error(PAIR, wire_node_kind_name(pair));
    VORTHAL_TRY(src_.begin_array());
    VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
    if (!more) return wire_length_error(0, PAIR);
    VORTHAL_ASSIGN_OR_RETURN(Scalar key, read_scalar());
    VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
    if (!more) return wire_length_error(1, PAIR);
    VORTHAL_ASSIGN_OR_RETURN(Scalar value, read_scalar());
    VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
    if (more) return count_extra(2, PAIR);
    entries.emplace_back(std::move(key), std::move(value));
  }
  return entries;
}

template <class Source>
Result<RecordFields> SwReader<Source>::read_fields() {
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  if (node != WireNodeKind::Object) {
    return wire_type_error("an object of field documents", wire_node_kind_name(node));
  }
  VORTHAL_TRY(src_.begin_object());
  RecordFields fields;
  while (true) {
    VORTHAL_ASSIGN_OR_RETURN(const std::optional<std::string_view> key, src_.next_key());
    if (!key) break;
    if constexpr (std::is_same_v<Source, ContentSource>) {
      if (!sw_is_utf8(*key)) return wire_value_error("a field name", "a name that is not UTF-8");
    }
    SmallString name(*key);  // the key's view ends with the next read
    VORTHAL_ASSIGN_OR_RETURN(Scalar value, read_scalar());
    fields.emplace_back(std::move(name), std::move(value));
  }
  return fields;
}

template <class Source>
Result<VariantPayload> SwReader<Source>::read_variant() {
  constexpr std::string_view PAIR = "a [metadata, value] pair";
  VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
  if (node != WireNodeKind::Array) return wire_type_error(PAIR, wire_node_kind_name(node));
  VORTHAL_TRY(src_.begin_array());
  VariantPayload payload;
  VORTHAL_ASSIGN_OR_RETURN(bool more, src_.next_item());
  if (!more) return wire_length_error(0, PAIR);
  VORTHAL_ASSIGN_OR_RETURN(payload.metadata, read_byte_array());
  VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
  if (!more) return wire_length_error(1, PAIR);
  VORTHAL_ASSIGN_OR_RETURN(payload.value, read_byte_array());
  VORTHAL_ASSIGN_OR_RETURN(more, src_.next_item());
  if (more) return count_extra(2, PAIR);
  return payload;
}

// The payload of a part read, built from it by make, or the read's error.
template <class T, class Make>
Result<StructuralWire::Payload> sw_payload_of(Result<T> read, Make make) {
  if (!read.ok()) return std::move(read).error();
  return StructuralWire::Payload(make(std::move(read).value()));
}

// The payload of a part read as it is, or the read's error.
template <class T>
Result<StructuralWire::Payload> sw_payload_of(Result<T> read) {
  return sw_payload_of(std::move(read), [](T value) { return value; });
}

template <class Source>
Result<StructuralWire::Payload> SwReader<Source>::read_payload(StructuralWireKind kind) {
  using Payload = StructuralWire::Payload;
  using K = StructuralWireKind;
  switch (kind) {
    case K::Null: {
      VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
      if (node != WireNodeKind::Null) return wire_type_error("null", wire_node_kind_name(node));
      VORTHAL_TRY(src_.read_null());
      return Payload(std::monostate{});
    }
    case K::Bool: {
      VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, src_.peek());
      if (node != WireNodeKind::Boolean) {
        return wire_type_error("a boolean", wire_node_kind_name(node));
      }
      VORTHAL_ASSIGN_OR_RETURN(const bool value, src_.read_bool());
      return Payload(Scalar::boolean(value));
    }
    case K::I8:
      return sw_payload_of(read_int<std::int8_t>("a signed 8-bit integer"), &Scalar::i8);
    case K::I16:
      return sw_payload_of(read_int<std::int16_t>("a signed 16-bit integer"), &Scalar::i16);
    case K::I32:
      return sw_payload_of(read_int<std::int32_t>("a signed 32-bit integer"), &Scalar::i32);
    case K::I64:
      return sw_payload_of(read_int<std::int64_t>("a signed 64-bit integer"), &Scalar::i64);
    case K::U8:
      return sw_payload_of(read_int<std::uint8_t>("an unsigned 8-bit integer"), &Scalar::u8);
    case K::U16:
      return sw_payload_of(read_int<std::uint16_t>("an unsigned 16-bit integer"), &Scalar::u16);
    case K::U32:
      return sw_payload_of(read_int<std::uint32_t>("an unsigned 32-bit integer"), &Scalar::u32);
    case K::U64:
      return sw_payload_of(read_int<std::uint64_t>("an unsigned 64-bit integer"), &Scalar::u64);
    case K::I128:
      return sw_payload_of(read_int<Int128>("a signed 128-bit integer"), &Scalar::i128);
    case K::U128:
      return sw_payload_of(read_int<UInt128>("an unsigned 128-bit integer"), &Scalar::u128);
    case K::F16:
    case K::F32:
    case K::F64:
      return sw_payload_of(read_float(kind));
    case K::D32:
    case K::D64:
    case K::D128:
    case K::D256:
      return sw_payload_of(read_decimal(kind));
    case K::String:
      return sw_payload_of(read_string_payload());
    case K::Bytes:
      return sw_payload_of(read_bytes_payload());
    case K::Version: {
      VORTHAL_ASSIGN_OR_RETURN(const SmallString text, read_text("a version text"));
      auto version = Version::from_str(text.view());
      if (!version.ok()) return wire_custom(std::move(version).error());
      return Payload(Scalar::version(*version));
    }
    case K::Country:
    case K::Ccy:
    case K::Mic:
    case K::Cfi:
    case K::Isin:
    case K::Cusip:
    case K::Sedol:
    case K::Bloomberg:
    case K::Side:
    case K::State:
    case K::TimeInForce:
    case K::Figi:
    case K::Unit:
    case K::Uuid:
    case K::Timezone:
    case K::MimeType:
    case K::MediaType:
    case K::Url:
    case K::Urn:
      return sw_payload_of(read_text("a text"));
    case K::Geometry:
    case K::Geography:
      return sw_payload_of(read_byte_array());
    case K::Date32:
    case K::Time32:
    case K::Duration32:
      return sw_payload_of(read_temporal(true));
    case K::Date64:
    case K::Time64:
    case K::DateTime64:
    case K::Duration64:
      return sw_payload_of(read_temporal(false));
    case K::Interval: {
      VORTHAL_ASSIGN_OR_RETURN(const Interval value, read_interval());
      return Payload(value);
    }
    case K::Serie:
    case K::SerieView:
    case K::FixedSizeSerie:
    case K::LargeSerie:
    case K::LargeSerieView:
      return sw_payload_of(read_items());
    case K::Map:
    case K::SortedMap:
      return sw_payload_of(read_entries());
    case K::Struct:
      return sw_payload_of(read_fields());
    case K::Variant:
      return sw_payload_of(read_variant());
  }
  panic("a structural wire kind is one of the 60");
}

// --- from read form to scalar --------------------------------------------------

Error sw_record_error(const char* reason) { return Error::invalid_record("$", reason); }

bool sw_fits_i32(std::int64_t count) {
  return count >= std::numeric_limits<std::int32_t>::min() &&
         count <= std::numeric_limits<std::int32_t>::max();
}

bool sw_arrow_time_unit(TimeUnit unit) {
  return unit == TimeUnit::Second || unit == TimeUnit::Millisecond ||
         unit == TimeUnit::Microsecond || unit == TimeUnit::Nanosecond;
}

bool sw_fixed_unit(TimeUnit unit) { return unit == TimeUnit::Day || sw_arrow_time_unit(unit); }

Result<Scalar> sw_naive(ScalarTag tag, std::int64_t count, TimeUnit unit) {
  if ((tag == ScalarTag::Date32 || tag == ScalarTag::Time32 || tag == ScalarTag::Duration32) &&
      !sw_fits_i32(count)) {
    std::string reason(scalar_kind_name(tag));
    reason += " count does not fit signed 32 bits";
    return Error::invalid_record("$", std::move(reason));
  }
  return Scalar::temporal(tag, count, unit, Timezone::NAIVE.code());
}

Result<Scalar> sw_date(ScalarTag tag, TemporalPayload payload) {
  const bool wide = tag == ScalarTag::Date64;
  if (const SmallString* text = std::get_if<SmallString>(&payload)) {
    VORTHAL_ASSIGN_OR_RETURN(const std::int32_t days, temporal::parse_date(text->view()));
    if (wide) return sw_naive(tag, std::int64_t{days} * 86400000, TimeUnit::Millisecond);
    return sw_naive(tag, days, TimeUnit::Day);
  }
  const TemporalTriple& triple = std::get<TemporalTriple>(payload);
  if (triple.unit != (wide ? TimeUnit::Millisecond : TimeUnit::Day)) {
    return sw_record_error(wide ? "date64 unit must be millisecond" : "date32 unit must be day");
  }
  if (triple.zone != Timezone::NAIVE) {
    return sw_record_error(wide ? "date64 timezone must be NAIVE" : "date32 timezone must be NAIVE");
  }
  return sw_naive(tag, triple.count, triple.unit);
}

Result<Scalar> sw_time(ScalarTag tag, TemporalPayload payload) {
  const bool narrow = tag == ScalarTag::Time32;
  const auto unit_fits = [narrow](TimeUnit unit) {
    return narrow ? unit == TimeUnit::Second || unit == TimeUnit::Millisecond
                  : unit == TimeUnit::Microsecond || unit == TimeUnit::Nanosecond;
  };
  const char* unit_refusal = narrow ? "time32 unit must be second or millisecond"
                                    : "time64 unit must be microsecond or nanosecond";
  if (const SmallString* text = std::get_if<SmallString>(&payload)) {
    VORTHAL_ASSIGN_OR_RETURN(const temporal::CountReading reading,
                             temporal::parse_time(text->view()));
    if (narrow) VORTHAL_TRY(narrow_time32(reading.count, reading.unit));
    if (!unit_fits(reading.unit)) return sw_record_error(unit_refusal);
    return sw_naive(tag, reading.count, reading.unit);
  }
  const TemporalTriple& triple = std::get<TemporalTriple>(payload);
  if (!unit_fits(triple.unit)) return sw_record_error(unit_refusal);
  if (triple.zone != Timezone::NAIVE) {
    return sw_record_error(narrow
                               ? "time32 timezone must be NAIVE because its datatype has no timezone"
                               : "time64 timezone must be NAIVE because its datatype has no timezone");
  }
  return sw_naive(tag, triple.count, triple.unit);
}

Result<Scalar> sw_datetime(TemporalPayload payload) {
  constexpr const char* UNIT_REFUSAL = "datetime64 requires an Arrow time unit";
  if (const SmallString* text = std::get_if<SmallString>(&payload)) {
    return read_datetime_text(text->view());
  }
  const TemporalTriple& triple = std::get<TemporalTriple>(payload);
  if (!sw_arrow_time_unit(triple.unit)) return sw_record_error(UNIT_REFUSAL);
  return Scalar::temporal(ScalarTag::DateTime64, triple.count, triple.unit, triple.zone.code());
}

Result<Scalar> sw_duration(ScalarTag tag, TemporalPayload payload) {
  const bool narrow = tag == ScalarTag::Duration32;
  const char* unit_refusal = narrow ? "duration32 requires a fixed temporal unit"
                                    : "duration64 requires a fixed temporal unit";
  if (const SmallString* text = std::get_if<SmallString>(&payload)) {
    VORTHAL_ASSIGN_OR_RETURN(const temporal::CountReading reading,
                             temporal::parse_duration(text->view()));
    if (narrow) VORTHAL_TRY(narrow_duration32(reading.count, reading.unit));
    if (!sw_fixed_unit(reading.unit)) return sw_record_error(unit_refusal);
    return sw_naive(tag, reading.count, reading.unit);
  }
  const TemporalTriple& triple = std::get<TemporalTriple>(payload);
  if (triple.zone != Timezone::NAIVE) {
    // The one refusal handed on as its bare message.
    return wire_error(narrow ? "duration32 timezone must be NAIVE"
                             : "duration64 timezone must be NAIVE");
  }
  if (!sw_fixed_unit(triple.unit)) return sw_record_error(unit_refusal);
  return sw_naive(tag, triple.count, triple.unit);
}

template <class T>
T& sw_payload(StructuralWire::Payload& payload) {
  T* held = std::get_if<T>(&payload);
  VORTHAL_CHECK(held != nullptr, "a structural wire payload matches its kind");
  return *held;
}

// Reads a document with a source, then requires the end of the text.
template <class T, class Read>
Result<T> sw_read_json(std::string_view text, Read&& read) {
  JsonTextSource source(text);
  SwReader<JsonTextSource> reader(source);
  auto value = read(reader);
  if (!value.ok()) return source.locate(std::move(value).error());
  VORTHAL_TRY(source.finish());
  return value;
}

}  // namespace

std::string_view structural_wire_kind_name(StructuralWireKind kind) {
  return SW_KIND_NAMES[static_cast<std::size_t>(kind)];
}

std::optional<StructuralWireKind> structural_wire_kind_from_name(std::string_view name) {
  for (std::size_t i = 0; i < STRUCTURAL_WIRE_KIND_COUNT; ++i) {
    if (SW_KIND_NAMES[i] == name) return static_cast<StructuralWireKind>(i);
  }
  for (const SwAlias& alias : SW_ALIASES) {
    if (alias.name == name) return alias.kind;
  }
  return std::nullopt;
}

ScalarTag structural_wire_tag(StructuralWireKind kind) {
  return SW_KIND_TAGS[static_cast<std::size_t>(kind)];
}

StructuralWireKind structural_wire_kind_of(ScalarTag tag) {
  if (is_string_tag(tag)) return StructuralWireKind::String;
  if (is_byte_tag(tag)) return StructuralWireKind::Bytes;
  // The table, inverted once.
  static const std::array<StructuralWireKind, SCALAR_KIND_COUNT> by_tag = [] {
    std::array<StructuralWireKind, SCALAR_KIND_COUNT> table{};
    for (std::size_t i = 0; i < STRUCTURAL_WIRE_KIND_COUNT; ++i) {
      table[static_cast<std::size_t>(SW_KIND_TAGS[i])] = static_cast<StructuralWireKind>(i);
    }
    return table;
  }();
  return by_tag[static_cast<std::size_t>(tag)];
}

Result<Scalar> StructuralWire::into_scalar() && {
  using K = StructuralWireKind;
  const ScalarTag tag = structural_wire_tag(kind);
  switch (kind) {
    case K::Null:
      return Scalar::null();
    case K::Bool:
    case K::I8:
    case K::I16:
    case K::I32:
    case K::I64:
    case K::U8:
    case K::U16:
    case K::U32:
    case K::U64:
    case K::I128:
    case K::U128:
    case K::F16:
    case K::F32:
    case K::F64:
    case K::D32:
    case K::D64:
    case K::D128:
    case K::D256:
    case K::Version:
    case K::String:
    case K::Bytes:
      return std::move(sw_payload<Scalar>(payload));
    case K::Country:
    case K::Ccy:
    case K::Mic:
    case K::Cfi:
    case K::Isin:
    case K::Cusip:
    case K::Sedol:
    case K::Bloomberg:
    case K::Side:
    case K::State:
    case K::TimeInForce:
    case K::Figi:
    case K::Unit:
      return parse_code_value(tag, sw_payload<SmallString>(payload).view());
    case K::Uuid: {
      VORTHAL_ASSIGN_OR_RETURN(const Uuid uuid, Uuid::parse(sw_payload<SmallString>(payload).view()));
      return Scalar::uuid(uuid.value());
    }
    case K::Timezone: {
      VORTHAL_ASSIGN_OR_RETURN(const Timezone zone,
                               Timezone::from_str(sw_payload<SmallString>(payload).view()));
      return Scalar::timezone(zone.code());
    }
    case K::MimeType: {
      VORTHAL_ASSIGN_OR_RETURN(const MimeType mime,
                               MimeType::from_value(sw_payload<SmallString>(payload).view()));
      return Scalar::mime_type(mime);
    }
    case K::MediaType: {
      VORTHAL_ASSIGN_OR_RETURN(MediaType media,
                               MediaType::from_str(sw_payload<SmallString>(payload).view()));
      return Scalar::media_type(std::make_shared<const MediaType>(std::move(media)));
    }
    case K::Url: {
      VORTHAL_ASSIGN_OR_RETURN(Url url, Url::parse(sw_payload<SmallString>(payload).view()));
      return Scalar::url(std::make_shared<const Url>(std::move(url)));
    }
    case K::Urn: {
      VORTHAL_ASSIGN_OR_RETURN(Uri uri, Uri::parse(sw_payload<SmallString>(payload).view()));
      VORTHAL_ASSIGN_OR_RETURN(Urn urn, Urn::parse(std::move(uri)));
      return Scalar::urn(std::make_shared<const Urn>(std::move(urn)));
    }
    case K::Geometry:
    case K::Geography: {
      const SmallBytes& wkb = sw_payload<SmallBytes>(payload);
      VORTHAL_TRY(read_wkb_value(wkb.as_bytes()));
      SharedBytes shared = SharedBytes::copy_of(wkb.as_bytes());
      return kind == K::Geometry ? Scalar::geometry(std::move(shared))
                                 : Scalar::geography(std::move(shared));
    }
    case K::Date32:
    case K::Date64:
      return sw_date(tag, std::move(sw_payload<TemporalPayload>(payload)));
    case K::Time32:
    case K::Time64:
      return sw_time(tag, std::move(sw_payload<TemporalPayload>(payload)));
    case K::DateTime64:
      return sw_datetime(std::move(sw_payload<TemporalPayload>(payload)));
    case K::Duration32:
    case K::Duration64:
      return sw_duration(tag, std::move(sw_payload<TemporalPayload>(payload)));
    case K::Interval:
      return Scalar::interval(sw_payload<Interval>(payload));
    case K::Serie:
    case K::SerieView:
    case K::FixedSizeSerie:
    case K::LargeSerie:
    case K::LargeSerieView: {
      std::vector<Scalar>& items = sw_payload<std::vector<Scalar>>(payload);
      if (items.empty()) return Scalar::sequence(tag, Serie());
      return Scalar::sequence(tag, Serie::run(std::move(items)));
    }
    case K::Map:
    case K::SortedMap: {
      VORTHAL_ASSIGN_OR_RETURN(
          Scalar mapping,
          Scalar::mapping_from_entries(std::move(sw_payload<MappingEntries>(payload))));
      if (kind == K::SortedMap && mapping.tag() == ScalarTag::Map) {
        return Scalar::mapping(ScalarTag::SortedMap, mapping.shared_mapping_entries());
      }
      return mapping;
    }
    case K::Struct:
      return StructValue::from_pairs(std::move(sw_payload<RecordFields>(payload)));
    case K::Variant: {
      const VariantPayload& parts = sw_payload<VariantPayload>(payload);
      VORTHAL_ASSIGN_OR_RETURN(const VariantValue value,
                               variant_value_new(parts.metadata.as_bytes(), parts.value.as_bytes()));
      return Scalar::variant(value);
    }
  }
  panic("a structural wire kind is one of the 60");
}

Result<StructuralWire> read_structural_wire_json(std::string_view text) {
  return sw_read_json<StructuralWire>(
      text, [](SwReader<JsonTextSource>& reader) { return reader.read_wire(); });
}

Result<Scalar> structural_wire_from_content(const JsonNode& content) {
  ContentSource source(content);
  SwReader<ContentSource> reader(source);
  return reader.read_scalar();
}

Result<Interval> interval_wire_from_content(const JsonNode& content) {
  ContentSource source(content);
  SwReader<ContentSource> reader(source);
  return reader.read_interval();
}

Result<Interval> interval_wire_from_json(std::string_view text) {
  return sw_read_json<Interval>(
      text, [](SwReader<JsonTextSource>& reader) { return reader.read_interval(); });
}

Result<Scalar> scalar_from_json(std::string_view text) {
  return sw_read_json<Scalar>(
      text, [](SwReader<JsonTextSource>& reader) { return reader.read_scalar(); });
}

Result<std::vector<Scalar>> scalars_from_json(std::string_view text) {
  JsonTextSource source(text);
  SwReader<JsonTextSource> reader(source);
  const auto read = [&]() -> Result<std::vector<Scalar>> {
    VORTHAL_ASSIGN_OR_RETURN(const WireNodeKind node, source.peek());
    if (node != WireNodeKind::Array) {
      return wire_type_error("an array of scalar documents", wire_node_kind_name(node));
    }
    VORTHAL_TRY(source.begin_array());
    std::vector<Scalar> values;
    while (true) {
      VORTHAL_ASSIGN_OR_RETURN(const bool more, source.next_item());
      if (!more) break;
      VORTHAL_ASSIGN_OR_RETURN(Scalar value, reader.read_scalar());
      values.push_back(std::move(value));
    }
    return values;
  };
  auto values = read();
  if (!values.ok()) return source.locate(std::move(values).error());
  VORTHAL_TRY(source.finish());
  return values;
}

}  // namespace vorthal
