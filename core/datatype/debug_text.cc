// core/datatype/debug_text.cc: the debug sink, the debug forms of datatypes and
// fields, the layout text of a field, and the short display texts of
// debug_text.h.
//
// A debug form is a variant's name alone, its name and its unnamed parameters
// in parentheses, or its name and its named fields in braces; texts quoted
// (core/quoted.h), integers in decimal, optional values as Some(...) or None.
// The expanded form puts each parameter on a line of its own, indented by
// four spaces and followed by a comma. Each piece is rendered at indentation
// 0; a piece embedded in an expanded form has its continuation lines indented
// by four more spaces. Quoted texts hold no raw line feed, so every line feed
// is a line break of the form.
#include "core/datatype/debug_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/charset/charset.h"
#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/metadata/field_metadata.h"
#include "core/quoted.h"
#include "core/string/escape.h"
#include "core/temporal/temporal_unit.h"
#include "core/temporal/timezone.h"

namespace vorthal {
namespace {

using Tag = DataTypeTag;

constexpr std::string_view DEBUG_FORM_INDENT = "    ";

// The variant names of DataType, by tag.
constexpr std::array<std::string_view, DATATYPE_TAG_COUNT> DEBUG_DATATYPE_NAMES = {
#define X(Variant, tag, code, name) std::string_view(#Variant),
    VORTHAL_FOR_EACH_DATATYPE(X)
#undef X
};

// The variant names of TimeUnit, by code.
constexpr std::array<std::string_view, TIME_UNIT_COUNT> DEBUG_TIME_UNIT_NAMES = {
#define X(Name, ...) std::string_view(#Name),
    VORTHAL_FOR_EACH_TIME_UNIT(X)
#undef X
};

// The debug names of the charsets, by code. The member names of the
// charset list are spelled after the charsets' canonical names; debug texts
// use these shorter ones.
constexpr std::array<std::string_view, 13> DEBUG_CHARSET_NAMES = {
    "Utf8",   "Utf16Le", "Utf16Be", "Ascii", "Latin1", "Latin2",  "Latin9",
    "Cp1250", "Cp1251",  "Cp1252",  "Cp437", "Cp850",  "MacRoman",
};
static_assert(DEBUG_CHARSET_NAMES.size() == Charset::COUNT, "one debug name per charset");

std::string_view debug_edge_algorithm_name(EdgeAlgorithm algorithm) {
  switch (algorithm) {
    case EdgeAlgorithm::Spherical: return "Spherical";
    case EdgeAlgorithm::Vincenty: return "Vincenty";
    case EdgeAlgorithm::Thomas: return "Thomas";
    case EdgeAlgorithm::Andoyer: return "Andoyer";
    case EdgeAlgorithm::Karney: return "Karney";
  }
  return "Spherical";
}

// The shortest text of a binary floating-point value that reads back to it:
// the shortest significant digits, placed in decimal form with a fractional
// part ("1.0", "9999999000000000.0" for the single-precision 9.999999e15), or
// in exponent form ("1e16", "1.5e-7") for magnitudes of at least 1e16 and
// nonzero ones below 1e-4. Comparisons are made at the value's own precision.
template <class Float>
void debug_write_float(std::string& out, Float value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  // The shortest digits, as "-d.ddde-xx".
  std::array<char, 64> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t e = text.find('e');
  const bool negative = text.front() == '-';
  std::string digits;
  for (const char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);

  if (negative) out += '-';
  const Float magnitude = std::fabs(value);
  if (magnitude >= static_cast<Float>(1e16) ||
      (magnitude != 0 && magnitude < static_cast<Float>(1e-4))) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += std::to_string(exponent);
    return;
  }
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return;
  }
  const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
    out += ".0";
  } else {
    out.append(digits, 0, whole);
    out += '.';
    out.append(digits, whole);
  }
}

void debug_form_append_indented(std::string& out, std::string_view piece) {
  std::size_t start = 0;
  while (true) {
    const std::size_t line_feed = piece.find('\n', start);
    if (line_feed == std::string_view::npos) break;
    out.append(piece.substr(start, line_feed + 1 - start));
    out.append(DEBUG_FORM_INDENT);
    start = line_feed + 1;
  }
  out.append(piece.substr(start));
}

// Items between an opening and a closing text: "open a, b close" on one
// line (with `pad` inside the brackets), or one indented item a line.
// `label` is written before each item with ": " when given.
struct DebugFormItem {
  std::string_view label;  // empty for unnamed items
  std::string value;
};

std::string debug_form_group(std::string_view head, std::string_view open, std::string_view close,
                             bool pad, const std::vector<DebugFormItem>& items, bool pretty) {
  std::string out(head);
  out += open;
  if (items.empty()) {
    out += close;
    return out;
  }
  if (pretty) {
    out += '\n';
  } else if (pad) {
    out += ' ';
  }
  bool first = true;
  for (const DebugFormItem& item : items) {
    if (pretty) {
      out += DEBUG_FORM_INDENT;
    } else if (!first) {
      out += ", ";
    }
    first = false;
    if (!item.label.empty()) {
      out += item.label;
      out += ": ";
    }
    if (pretty) {
      debug_form_append_indented(out, item.value);
      out += ",\n";
    } else {
      out += item.value;
    }
  }
  if (!pretty && pad) out += ' ';
  out += close;
  return out;
}

// Name { a: x, b: y }
std::string debug_form_struct(std::string_view name, std::vector<DebugFormItem> fields,
                              bool pretty) {
  std::string head(name);
  head += ' ';
  return debug_form_group(head, "{", "}", true, fields, pretty);
}

// Name(x, y)
std::string debug_form_tuple(std::string_view name, std::vector<std::string> values,
                             bool pretty) {
  std::vector<DebugFormItem> items;
  items.reserve(values.size());
  for (std::string& value : values) items.push_back({{}, std::move(value)});
  return debug_form_group(name, "(", ")", false, items, pretty);
}

std::string debug_form_some(std::string value, bool pretty) {
  std::vector<std::string> values;
  values.push_back(std::move(value));
  return debug_form_tuple("Some", std::move(values), pretty);
}

std::string debug_form_field(const Field& field, bool pretty);

std::string debug_form_datatype(const DataType& type, bool pretty) {
  const std::string_view name = DEBUG_DATATYPE_NAMES[static_cast<std::size_t>(type.tag())];
  const auto unit_name = [](TimeUnit unit) {
    return std::string(DEBUG_TIME_UNIT_NAMES[static_cast<std::size_t>(unit)]);
  };
  switch (type.tag()) {
    case Tag::DateTime64: {
      const Timezone zone(type.timezone());
      return debug_form_struct(
          name,
          {{"unit", unit_name(type.unit())},
           {"timezone", pretty ? zone.debug_pretty() : zone.debug()}},
          pretty);
    }
    case Tag::Time32:
    case Tag::Time64:
    case Tag::Duration32:
    case Tag::Duration64:
    case Tag::Interval:
      return debug_form_tuple(name, {unit_name(type.unit())}, pretty);
    case Tag::FixedBinary:
    case Tag::SizedBinary:
    case Tag::FixedUtf8String:
    case Tag::SizedUtf8String:
    case Tag::FixedAsciiString:
    case Tag::SizedAsciiString:
    case Tag::FixedCp1252String:
    case Tag::SizedCp1252String:
      return debug_form_tuple(name, {std::to_string(type.width())}, pretty);
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
      return debug_form_tuple(name, {debug_form_field(type.item(), pretty)}, pretty);
    case Tag::FixedSizeSerie:
      return debug_form_tuple(
          name, {debug_form_field(type.item(), pretty), std::to_string(type.length())}, pretty);
    case Tag::Struct: {
      std::vector<DebugFormItem> children;
      children.reserve(type.children().size());
      for (const Field& child : type.children()) {
        children.push_back({{}, debug_form_field(child, pretty)});
      }
      return debug_form_tuple(name, {debug_form_group("", "[", "]", false, children, pretty)},
                              pretty);
    }
    case Tag::Union: {
      // The members as a map from type id to field.
      std::vector<std::string> labels;
      labels.reserve(type.members().size());
      for (const UnionMember& member : type.members()) {
        labels.push_back(std::to_string(member.type_id));
      }
      std::vector<DebugFormItem> members;
      members.reserve(labels.size());
      for (std::size_t i = 0; i < labels.size(); ++i) {
        members.push_back({labels[i], debug_form_field(type.members()[i].field, pretty)});
      }
      const bool dense = type.union_mode() == UnionMode::Dense;
      return debug_form_tuple(name,
                              {debug_form_group("", "{", "}", false, members, pretty),
                               std::string(dense ? "Dense" : "Sparse")},
                              pretty);
    }
    case Tag::Dictionary:
      return debug_form_tuple(
          name,
          {debug_form_struct("DictionaryType",
                             {{"key", debug_form_datatype(type.dictionary_key(), pretty)},
                              {"value", debug_form_datatype(type.dictionary_value(), pretty)}},
                             pretty)},
          pretty);
    case Tag::Decimal32:
    case Tag::Decimal64:
    case Tag::Decimal128:
    case Tag::Decimal256: {
      const DecimalParams decimal = *type.as_decimal();
      return debug_form_struct(name,
                               {{"precision", std::to_string(decimal.precision)},
                                {"scale", std::to_string(decimal.scale)}},
                               pretty);
    }
    case Tag::Map:
    case Tag::SortedMap:
      return debug_form_tuple(
          name,
          {debug_form_struct("MapType", {{"entries", debug_form_field(type.entries(), pretty)}},
                             pretty)},
          pretty);
    case Tag::RunEndEncoded:
      return debug_form_tuple(
          name,
          {debug_form_struct("RunEndEncodedType",
                             {{"run_ends", debug_form_field(type.run_ends(), pretty)},
                              {"values", debug_form_field(type.run_values(), pretty)}},
                             pretty)},
          pretty);
    case Tag::Geometry:
    case Tag::Geography: {
      // A geometry has no edge algorithm; a geography always has one.
      const GeospatialParams& params = type.geospatial();
      std::string algorithm =
          type.tag() == Tag::Geometry
              ? std::string("None")
              : debug_form_some(std::string(debug_edge_algorithm_name(params.edges)), pretty);
      return debug_form_tuple(
          name,
          {debug_form_struct("GeospatialParameters",
                             {{"crs", quoted(params.crs)}, {"algorithm", std::move(algorithm)}},
                             pretty)},
          pretty);
    }
    default:
      return std::string(name);
  }
}

// The metadata as a map of quoted keys to quoted values, in key order.
std::string debug_form_metadata(const FieldMetadata& metadata, bool pretty) {
  std::vector<std::string> keys;
  keys.reserve(metadata.size());
  for (const auto& [key, value] : metadata) keys.push_back(quoted(key));
  std::vector<DebugFormItem> entries;
  entries.reserve(keys.size());
  std::size_t i = 0;
  for (const auto& [key, value] : metadata) entries.push_back({keys[i++], quoted(value)});
  return debug_form_group("", "{", "}", false, entries, pretty);
}

std::string debug_form_field(const Field& field, bool pretty) {
  const bool dictionary = field.datatype().tag() == Tag::Dictionary;
  return debug_form_struct(
      "Field",
      {{"name", quoted(field.name())},
       {"dtype", debug_form_datatype(field.datatype(), pretty)},
       {"nullable", field.nullable() ? "true" : "false"},
       {"dictionary_id",
        dictionary ? debug_form_some(std::to_string(field.dictionary_id()), pretty) : "None"},
       {"dictionary_is_ordered",
        dictionary ? debug_form_some(field.dictionary_ordered() ? "true" : "false", pretty)
                   : "None"},
       {"metadata", debug_form_metadata(field.metadata(), pretty)}},
      pretty);
}

constexpr char DEBUG_UPPER_HEX[] = "0123456789ABCDEF";
constexpr char DEBUG_LOWER_HEX[] = "0123456789abcdef";

}  // namespace

// --- The debug sink ----------------------------------------------------------------

void DebugSink::line_break() {
  out_ += '\n';
  for (std::size_t level = 0; level < depth_; ++level) out_ += DEBUG_FORM_INDENT;
}

void DebugSink::write_nested(std::string_view text) {
  std::size_t start = 0;
  while (true) {
    const std::size_t line_feed = text.find('\n', start);
    if (line_feed == std::string_view::npos) break;
    out_.append(text.substr(start, line_feed - start));
    line_break();
    start = line_feed + 1;
  }
  out_.append(text.substr(start));
}

void DebugSink::write_quoted(std::string_view text) { vorthal::write_quoted(out_, text); }

void DebugSink::write_uint(unsigned __int128 value) {
  // 2^128 - 1 has 39 digits.
  std::array<char, 40> digits;
  std::size_t start = digits.size();
  do {
    digits[--start] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  out_.append(digits.data() + start, digits.size() - start);
}

void DebugSink::write_int(__int128 value) {
  const auto bits = static_cast<unsigned __int128>(value);
  if (value < 0) {
    out_ += '-';
    write_uint(static_cast<unsigned __int128>(0) - bits);
  } else {
    write_uint(bits);
  }
}

void DebugSink::write_f64(double value) { debug_write_float(out_, value); }
void DebugSink::write_f32(float value) { debug_write_float(out_, value); }

void DebugSink::write_hex_bytes(std::span<const std::uint8_t> bytes) {
  out_ += "0x";
  write_hex_text(out_, bytes);
}

void DebugSink::write_byte_list(std::span<const std::uint8_t> bytes) {
  DebugGroup group = list();
  for (const std::uint8_t byte : bytes) {
    group.item();
    write_uint(byte);
  }
  group.finish();
}

DebugGroup DebugSink::record(std::string_view name) {
  out_ += name;
  out_ += " {";
  ++depth_;
  return DebugGroup(*this, '}', true);
}

DebugGroup DebugSink::tuple(std::string_view name) {
  out_ += name;
  out_ += '(';
  ++depth_;
  return DebugGroup(*this, ')', false);
}

DebugGroup DebugSink::list() {
  out_ += '[';
  ++depth_;
  return DebugGroup(*this, ']', false);
}

DebugGroup DebugSink::map() {
  out_ += '{';
  ++depth_;
  return DebugGroup(*this, '}', false);
}

DebugGroup DebugSink::some() { return tuple("Some"); }

void DebugGroup::item() {
  if (sink_.pretty_) {
    if (!empty_) sink_.out_ += ',';
    sink_.line_break();
  } else if (!empty_) {
    sink_.out_ += ", ";
  } else if (pad_) {
    sink_.out_ += ' ';
  }
  empty_ = false;
}

void DebugGroup::field(std::string_view name) {
  item();
  sink_.out_ += name;
  sink_.out_ += ": ";
}

void DebugGroup::finish() {
  --sink_.depth_;
  if (!empty_) {
    if (sink_.pretty_) {
      sink_.out_ += ',';
      sink_.line_break();
    } else if (pad_) {
      sink_.out_ += ' ';
    }
  }
  sink_.out_ += close_;
}

// --- Debug forms of datatypes and fields ---------------------------------------

void debug_fmt(const DataType& type, DebugSink& sink) {
  sink.write_nested(debug_form_datatype(type, sink.pretty()));
}

void debug_fmt(const Field& field, DebugSink& sink) {
  sink.write_nested(debug_form_field(field, sink.pretty()));
}

void debug_fmt(const Timezone& zone, DebugSink& sink) {
  DebugGroup group = sink.tuple("Timezone");
  group.item();
  sink.write_quoted(zone.name());
  group.finish();
}

std::string_view debug_name(TimeUnit unit) {
  return DEBUG_TIME_UNIT_NAMES[static_cast<std::size_t>(unit)];
}

std::string_view debug_name(Charset charset) { return DEBUG_CHARSET_NAMES[charset.code()]; }

std::string_view debug_name(EdgeAlgorithm algorithm) {
  return debug_edge_algorithm_name(algorithm);
}

std::string DataType::debug() const { return debug_form_datatype(*this, false); }
std::string DataType::debug_pretty() const { return debug_form_datatype(*this, true); }

std::string Field::debug() const { return debug_form_field(*this, false); }
std::string Field::debug_pretty() const { return debug_form_field(*this, true); }

std::string Field::layout_text() const {
  std::string out = "field(";
  write_json_string(out, name_);
  out += ',';
  out += datatype_.to_string();
  out += nullable_ ? ",nullable=true)" : ",nullable=false)";
  return out;
}

// --- Short display texts -----------------------------------------------------------

std::string AsciiFinding::text() const {
  const auto byte_at = [this](std::string_view what) {
    std::string out(what);
    out += " 0x";
    out += DEBUG_UPPER_HEX[byte_ >> 4];
    out += DEBUG_UPPER_HEX[byte_ & 0x0f];
    out += " at ";
    out += std::to_string(count_);
    return out;
  };
  switch (kind_) {
    case Kind::Empty: return "\"\"";
    case Kind::NonAscii: return byte_at("a non-ASCII byte");
    case Kind::Control: return byte_at("a control byte");
    case Kind::TooLong: return std::to_string(count_) + " bytes";
  }
  return {};
}

void write_hex_text(std::string& out, std::span<const std::uint8_t> bytes) {
  out.reserve(out.size() + 2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    out += DEBUG_LOWER_HEX[byte >> 4];
    out += DEBUG_LOWER_HEX[byte & 0x0f];
  }
}

std::string hex_text(std::span<const std::uint8_t> bytes) {
  std::string out;
  write_hex_text(out, bytes);
  return out;
}

std::string fix_decimal_text(__int128 units) {
  constexpr int SCALE = 18;
  // The magnitude as unsigned, so that the least value has one too.
  unsigned __int128 magnitude =
      units < 0 ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(units)
                : static_cast<unsigned __int128>(units);
  // Digits, least significant first, at least SCALE + 1 of them.
  std::string digits;
  while (magnitude != 0 || static_cast<int>(digits.size()) <= SCALE) {
    digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  }
  std::string text;
  if (units < 0) text += '-';
  for (std::size_t i = digits.size(); i > SCALE; --i) text += digits[i - 1];
  text += '.';
  for (std::size_t i = SCALE; i > 0; --i) text += digits[i - 1];
  // Zeros go back to the point, then the point itself.
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  if (text.empty() || text == "-") return "0";
  return text;
}

}  // namespace vorthal
