#include "core/scalar/scalar_document.h"

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/decimal/int256.h"
#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/panic.h"
#include "core/scalar/scalar_kind.h"
#include "core/scalar/structural_wire.h"
#include "core/scalar/temporal_text.h"
#include "core/scalar/wire_source.h"
#include "core/string/escape.h"
#include "core/temporal/timezone.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"
#include "core/uuid/uuid_text.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal {

namespace {

void sd_append_u128(std::string& out, UInt128 value) {
  char digits[40];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  while (length > 0) out += digits[--length];
}

void sd_append_i128(std::string& out, Int128 value) {
  if (value < 0) {
    out += '-';
    sd_append_u128(out, UInt128{0} - static_cast<UInt128>(value));
  } else {
    sd_append_u128(out, static_cast<UInt128>(value));
  }
}

void sd_open(std::string& out, std::string_view type) {
  out += "{\"type\":\"";
  out += type;
  out += "\",\"value\":";
}

void sd_byte_array(std::string& out, std::span<const std::uint8_t> bytes) {
  out += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    const std::uint8_t b = bytes[i];
    if (b >= 100) out += static_cast<char>('0' + b / 100);
    if (b >= 10) out += static_cast<char>('0' + b / 10 % 10);
    out += static_cast<char>('0' + b % 10);
  }
  out += ']';
}

void sd_triple(std::string& out, const TemporalValue& value) {
  out += '[';
  sd_append_i128(out, value.count);
  out += ",\"";
  out += time_unit_name(value.unit);
  out += "\",";
  write_json_string(out, Timezone(value.zone).name());
  out += ']';
}

// The text of a temporal value where its kind's rule gives one, appended
// inside quotes; false (out unchanged) otherwise.
bool sd_temporal_text(std::string& out, ScalarTag tag, const TemporalValue& value) {
  const bool naive = value.zone == Timezone::NAIVE.code();
  // Texts the readers cannot take back: the most negative duration (its
  // magnitude passes the signed range) and nanosecond date-times within two
  // days of the lower end of the range, whose midnight the date-time reader
  // cannot form.
  constexpr std::int64_t TWO_DAYS_NS = 2 * 86400 * std::int64_t{1000000000};
  if ((tag == ScalarTag::Duration32 || tag == ScalarTag::Duration64) &&
      value.count == std::numeric_limits<std::int64_t>::min()) {
    return false;
  }
  if (tag == ScalarTag::DateTime64 && value.unit == TimeUnit::Nanosecond &&
      value.count < std::numeric_limits<std::int64_t>::min() + TWO_DAYS_NS) {
    return false;
  }
  const std::size_t mark = out.size();
  out += '"';
  bool written = false;
  switch (tag) {
    case ScalarTag::Date32:
      written = naive && value.unit == TimeUnit::Day && temporal::append_date(out, value.count);
      break;
    case ScalarTag::Time32:
    case ScalarTag::Time64:
      written = naive && append_time_of_day_text(out, static_cast<std::uint64_t>(value.count),
                                                 value.unit);
      break;
    case ScalarTag::Duration32:
    case ScalarTag::Duration64:
      written = naive && temporal::append_duration(out, value.count, value.unit);
      break;
    case ScalarTag::DateTime64:
      written = naive ? append_naive_timestamp_text(out, value.count, value.unit)
                      : append_zoned_timestamp_text(out, value.count, value.unit,
                                                    Timezone(value.zone));
      break;
    default:
      break;
  }
  if (!written) {
    out.resize(mark);
    return false;
  }
  // Registered zone names are free text: a bracketed name is the one part
  // that may need escaping, so the whole text is escaped when it has to be.
  const std::string_view text(out.data() + mark + 1, out.size() - mark - 1);
  bool plain = true;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || byte < 0x20 || byte >= 0x7F) plain = false;
  }
  if (!plain) {
    std::string raw(text);
    out.resize(mark);
    write_json_string(out, raw);
    return true;
  }
  out += '"';
  return true;
}

// One level of the writer's explicit stack: a sequence, mapping or record
// being written, and the next position in it.
struct SdFrame {
  enum class Kind : std::uint8_t { Sequence, Mapping, Record };
  Kind kind;
  Serie serie;                                    // Sequence
  std::shared_ptr<const MappingEntries> entries;  // Mapping
  std::shared_ptr<const RecordFields> fields;     // Record
  std::size_t index = 0;
  std::size_t count = 0;
  std::uint8_t phase = 0;  // Mapping: 0 before the key, 1 before the value, 2 after it
  bool bare = false;       // a sequence payload written without its envelope
};

class SdWriter {
 public:
  explicit SdWriter(std::string& out) : out_(out) {}

  void write(const Scalar& root) {
    begin(root);
    while (!stack_.empty()) step();
  }

  void write_payload(const Serie& serie) {
    out_ += '[';
    SdFrame frame{SdFrame::Kind::Sequence, serie, nullptr, nullptr};
    frame.count = frame.serie.len();
    frame.bare = true;
    stack_.push_back(std::move(frame));
    while (!stack_.empty()) step();
  }

 private:
  // Writes a leaf whole, or opens a nested value and pushes its frame.
  void begin(const Scalar& value) {
    const ScalarTag tag = value.tag();
    if (is_sequence_tag(tag)) {
      sd_open(out_, scalar_kind_name(tag));
      out_ += '[';
      SdFrame frame{SdFrame::Kind::Sequence, value.serie(), nullptr, nullptr};
      frame.count = frame.serie.len();
      stack_.push_back(std::move(frame));
      return;
    }
    if (is_mapping_tag(tag)) {
      sd_open(out_, scalar_kind_name(tag));
      out_ += '[';
      SdFrame frame{SdFrame::Kind::Mapping, Serie(), value.shared_mapping_entries(), nullptr};
      frame.count = frame.entries->size();
      stack_.push_back(std::move(frame));
      return;
    }
    if (tag == ScalarTag::Struct) {
      sd_open(out_, "struct");
      out_ += '{';
      SdFrame frame{SdFrame::Kind::Record, Serie(), nullptr, value.shared_record_fields()};
      frame.count = frame.fields->size();
      stack_.push_back(std::move(frame));
      return;
    }
    write_leaf(value);
  }

  void step() {
    SdFrame& frame = stack_.back();
    switch (frame.kind) {
      case SdFrame::Kind::Sequence: {
        if (frame.index == frame.count) {
          out_ += frame.bare ? "]" : "]}";
          stack_.pop_back();
          return;
        }
        if (frame.index > 0) out_ += ',';
        const std::size_t index = frame.index++;
        if (frame.serie.is_run()) {
          // The run is shared by the frame's Serie, so the row stays put
          // when the stack grows.
          const Scalar& row = frame.serie.run_values()[index];
          begin(row);
        } else {
          // A column's row is read into a value of its own; whatever nested
          // parts it has are shared by the frames it opens.
          const Scalar row = frame.serie.row(index);
          begin(row);
        }
        return;
      }
      case SdFrame::Kind::Mapping: {
        if (frame.phase == 0) {
          if (frame.index == frame.count) {
            out_ += "]}";
            stack_.pop_back();
            return;
          }
          if (frame.index > 0) out_ += ',';
          out_ += '[';
          frame.phase = 1;
          const auto entries = frame.entries;
          begin((*entries)[frame.index].first);
        } else if (frame.phase == 1) {
          out_ += ',';
          frame.phase = 2;
          const auto entries = frame.entries;
          begin((*entries)[frame.index].second);
        } else {
          out_ += ']';
          frame.phase = 0;
          ++frame.index;
        }
        return;
      }
      case SdFrame::Kind::Record: {
        if (frame.index == frame.count) {
          out_ += "}}";
          stack_.pop_back();
          return;
        }
        if (frame.index > 0) out_ += ',';
        const auto fields = frame.fields;
        const RecordField& field = (*fields)[frame.index++];
        write_json_string(out_, field.first.view());
        out_ += ':';
        begin(field.second);
        return;
      }
    }
  }

  void write_leaf(const Scalar& value) {
    const ScalarTag tag = value.tag();
    if (tag == ScalarTag::Null) {
      out_ += "{\"type\":\"null\"}";
      return;
    }
    sd_open(out_, structural_wire_kind_name(structural_wire_kind_of(tag)));
    if (is_integer_tag(tag)) {
      if (value.integer_is_negative()) out_ += '-';
      sd_append_u128(out_, value.integer_magnitude());
    } else if (is_float_tag(tag)) {
      if (tag == ScalarTag::F16) {
        write_float_bits(out_, value.f16_bits_value(), 16);
      } else if (tag == ScalarTag::F32) {
        write_float_bits(out_, std::bit_cast<std::uint32_t>(value.f32_value()), 32);
      } else {
        write_float_bits(out_, std::bit_cast<std::uint64_t>(value.f64_value()), 64);
      }
    } else if (is_decimal_tag(tag)) {
      out_ += '[';
      if (tag == ScalarTag::D256) {
        out_ += '"';
        value.decimal_coefficient().write(out_);
        out_ += '"';
      } else {
        sd_append_i128(out_, value.narrow_decimal_coefficient());
      }
      out_ += ',';
      sd_append_i128(out_, value.decimal_scale());
      out_ += ']';
    } else if (is_temporal_tag(tag)) {
      write_temporal_payload(out_, value);
    } else if (is_string_tag(tag)) {
      write_string(value);
    } else if (is_byte_tag(tag)) {
      write_bytes(value);
    } else if (is_code_tag(tag)) {
      write_json_string(out_, *value.as_str());
    } else {
      write_other(value);
    }
    out_ += '}';
  }

  // The start of the object form of a string or byte leaf, up to its payload
  // key: the layout and, for the fixed and sized layouts, the width.
  void write_layout_head(const Scalar& value) {
    out_ += "{\"layout\":\"";
    out_ += scalar_kind_name(value.tag());
    out_ += '"';
    if (has_width_tag(value.tag())) {
      out_ += ",\"fixed\":";
      out_ += std::to_string(value.declared_width());
    }
    out_ += ',';
  }

  void write_string(const Scalar& value) {
    const ScalarTag tag = value.tag();
    if (tag == ScalarTag::String) {
      write_json_string(out_, value.small_text().view());
      return;
    }
    write_layout_head(value);
    out_ += "\"text\":";
    write_json_string(out_, value.small_text().view());
    out_ += '}';
  }

  void write_bytes(const Scalar& value) {
    const ScalarTag tag = value.tag();
    if (tag == ScalarTag::Bytes) {
      sd_byte_array(out_, value.small_bytes().as_bytes());
      return;
    }
    write_layout_head(value);
    out_ += "\"bytes\":";
    sd_byte_array(out_, value.small_bytes().as_bytes());
    out_ += '}';
  }

  void write_other(const Scalar& value) {
    switch (value.tag()) {
      case ScalarTag::Boolean:
        out_ += value.boolean_value() ? "true" : "false";
        return;
      case ScalarTag::Interval: {
        const Interval interval = value.interval_value();
        out_ += "{\"months\":";
        out_ += std::to_string(interval.months);
        out_ += ",\"days\":";
        out_ += std::to_string(interval.days);
        out_ += ",\"nanoseconds\":";
        out_ += std::to_string(interval.nanoseconds);
        out_ += ",\"unit\":\"";
        out_ += time_unit_name(interval.layout);
        out_ += "\"}";
        return;
      }
      case ScalarTag::Uuid: {
        std::array<char, Uuid::TEXT_SIZE> text{};
        format_uuid_text(Uuid::from_value(value.uuid_value()), text);
        out_ += '"';
        out_.append(text.data(), text.size());
        out_ += '"';
        return;
      }
      case ScalarTag::Version: {
        std::string text;
        value.version_value().write_text(text);
        write_json_string(out_, text);
        return;
      }
      case ScalarTag::Url: {
        std::string text;
        value.url_value().write_text(text);
        write_json_string(out_, text);
        return;
      }
      case ScalarTag::Urn: {
        std::string text;
        value.urn_value().write_text(text);
        write_json_string(out_, text);
        return;
      }
      case ScalarTag::MediaType:
        write_json_string(out_, value.media_type_value().to_string());
        return;
      case ScalarTag::Timezone:
        write_json_string(out_, Timezone(value.zone_code()).name());
        return;
      case ScalarTag::MimeType:
        write_json_string(out_, value.mime_type_value().as_str());
        return;
      case ScalarTag::Geometry:
      case ScalarTag::Geography:
        sd_byte_array(out_, value.small_bytes().as_bytes());
        return;
      case ScalarTag::Variant: {
        const VariantValue& variant = value.variant_value();
        out_ += '[';
        sd_byte_array(out_, variant.metadata().as_bytes());
        out_ += ',';
        sd_byte_array(out_, variant.value().as_bytes());
        out_ += ']';
        return;
      }
      default:
        panic("every scalar kind has a document form");
    }
  }

  std::string& out_;
  std::vector<SdFrame> stack_;
};

}  // namespace

void write_scalar_json(std::string& out, const Scalar& value) { SdWriter(out).write(value); }

std::string scalar_to_json(const Scalar& value) {
  std::string out;
  write_scalar_json(out, value);
  return out;
}

void write_serie_json(std::string& out, const Serie& serie) { SdWriter(out).write_payload(serie); }

void write_float_bits(std::string& out, std::uint64_t bits, unsigned width) {
  constexpr char HEX[] = "0123456789abcdef";
  out += "\"0x";
  for (int shift = static_cast<int>(width) - 4; shift >= 0; shift -= 4) {
    out += HEX[(bits >> shift) & 0xF];
  }
  out += '"';
}

Result<std::uint64_t> read_float_bits(std::string_view text, unsigned width) {
  if (text.size() < 2 || text[0] != '0' || text[1] != 'x') {
    return wire_error("float bits must start with 0x");
  }
  if (text.size() != 2 + width / 4) {
    if (width == 16) return wire_error("f16 bits must contain exactly 4 hex digits");
    if (width == 32) return wire_error("f32 bits must contain exactly 8 hex digits");
    return wire_error("float bits must contain exactly 16 hex digits");
  }
  std::string_view digits = text.substr(2);
  if (digits[0] == '+') digits.remove_prefix(1);
  std::uint64_t bits = 0;
  for (const char c : digits) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (value < 0) return wire_error("float bits contain invalid hex");
    bits = (bits << 4) | static_cast<std::uint64_t>(value);
  }
  if (width == 16) {
    if ((bits & 0x7C00) == 0x7C00 && (bits & 0x03FF) != 0) bits = 0x7E00;
  } else if (width == 32) {
    if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0) bits = 0x7FC00000u;
  } else {
    constexpr std::uint64_t EXPONENT = 0x7FF0000000000000ull;
    constexpr std::uint64_t FRACTION = 0x000FFFFFFFFFFFFFull;
    if ((bits & EXPONENT) == EXPONENT && (bits & FRACTION) != 0) bits = 0x7FF8000000000000ull;
  }
  return bits;
}

void write_temporal_payload(std::string& out, const Scalar& value) {
  const ScalarTag tag = value.tag();
  VORTHAL_CHECK(is_temporal_tag(tag), "a temporal payload is written of a temporal value");
  const TemporalValue temporal = value.temporal_value();
  if (tag != ScalarTag::Date64 && sd_temporal_text(out, tag, temporal)) return;
  sd_triple(out, temporal);
}

}  // namespace vorthal
