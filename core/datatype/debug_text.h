// core/datatype/debug_text.h: the debug-text facility (DebugSink and its groups),
// the debug texts of datatypes, fields, time zones and kind names, and short
// display texts that other messages and documents embed: the findings of
// short US-ASCII checks, the hexadecimal text of byte values and the text of
// FIX decimals.
//
// The debug forms of datatypes and fields are also members (DataType::debug,
// Field::debug, Field::layout_text) and are written in debug_text.cc, beside
// these. The debug texts of values are in core/scalar/debug_text.h. Debug
// forms are for diagnostics and are never parsed back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorthal {

class Charset;
class DataType;
class Field;
class Timezone;
enum class EdgeAlgorithm : std::uint8_t;
enum class TimeUnit : std::uint8_t;

class DebugGroup;

// DebugSink
//
// Where a debug text is written: an output string and the pretty flag, which
// every nested value inherits. The compact form (pretty off) is one line:
//   record   Name { a: x, b: y }      tuple  Name(x, y)      bare name  Name
//   list     [x, y] or []             map    {k: v} or {}    optional   Some(x) or None
// The pretty form puts each field, element or entry on a line of its own,
// indented by four spaces and followed by ",", and closes on a line of its
// own; every line break inside a nested value is indented by four more
// spaces per level. Empty lists and maps stay [] and {}.
//
// The sink appends to memory and never refuses a write, so writing a debug
// text cannot fail.
class DebugSink {
 public:
  explicit DebugSink(std::string& out, bool pretty = false) noexcept
      : out_(out), pretty_(pretty) {}
  DebugSink(const DebugSink&) = delete;
  DebugSink& operator=(const DebugSink&) = delete;

  bool pretty() const noexcept { return pretty_; }

  // write
  //
  // Appends text that holds no line break (a name, a number, punctuation).
  void write(std::string_view text) { out_.append(text); }

  // write_nested
  //
  // Appends a debug text rendered on its own at level 0 (DataType::debug_pretty
  // and the like): each line feed in it is followed by the indentation of
  // the current level.
  void write_nested(std::string_view text);

  // Leaf values.
  //
  // write_quoted: the text in double quotes with the escapes of
  // core/quoted.h. write_bool: true or false. write_int, write_uint: decimal,
  // "-" before a negative value; 128-bit values too. write_f64: the shortest
  // decimal text that reads back to the same value, with a fractional part
  // ("1.0"), in exponent form ("1e16", "1.5e-7") when the magnitude is at
  // least 1e16 or below 1e-4 and not zero; "NaN", "inf", "-inf". write_f32
  // the same at single precision. write_hex_bytes: "0x" and two lower-case
  // hexadecimal digits a byte ("0x" alone for no bytes). write_byte_list: the
  // list of the bytes' values in decimal ([1, 1, 0]).
  void write_quoted(std::string_view text);
  void write_bool(bool value) { write(value ? "true" : "false"); }
  void write_int(__int128 value);
  void write_uint(unsigned __int128 value);
  void write_f64(double value);
  void write_f32(float value);
  void write_hex_bytes(std::span<const std::uint8_t> bytes);
  void write_byte_list(std::span<const std::uint8_t> bytes);

  // Groups. Each writes its opening; the caller writes every element after
  // the group's item, field or entry call, then calls finish.
  //
  // record: Name { field: value, ... }. tuple: Name(value, ...); an empty
  // name gives the pair form (a, b). list: [a, b]. map: {k: v}. some: the
  // tuple Some(value).
  DebugGroup record(std::string_view name);
  DebugGroup tuple(std::string_view name);
  DebugGroup list();
  DebugGroup map();
  DebugGroup some();

  // write_none: the absent optional, None.
  void write_none() { write("None"); }

 private:
  friend class DebugGroup;

  // A line feed and the indentation of the current level.
  void line_break();

  std::string& out_;
  bool pretty_;
  std::size_t depth_ = 0;
};

// DebugGroup
//
// One record, tuple, list or map being written (see DebugSink). Not copied;
// finish must be called once, after the last element.
class DebugGroup {
 public:
  DebugGroup(const DebugGroup&) = delete;
  DebugGroup& operator=(const DebugGroup&) = delete;

  // item: starts the next element (its separator, and in the pretty form its
  // line and indentation); the caller then writes the value.
  void item();
  // field: item, then the field name and ": ".
  void field(std::string_view name);
  // entry: item; the caller then writes the key, calls entry_value (": ")
  // and writes the value.
  void entry() { item(); }
  void entry_value() { sink_.write(": "); }
  // finish: the closing of the group.
  void finish();

 private:
  friend class DebugSink;
  DebugGroup(DebugSink& sink, char close, bool pad) noexcept
      : sink_(sink), close_(close), pad_(pad) {}

  DebugSink& sink_;
  char close_;
  bool pad_;  // a space inside the braces of a compact record
  bool empty_ = true;
};

// Debug texts of datatypes, fields and time zones, written into a sink: the
// same texts as DataType::debug, Field::debug and Timezone::debug (and their
// pretty forms), nested at the sink's level.
void debug_fmt(const DataType& type, DebugSink& sink);
void debug_fmt(const Field& field, DebugSink& sink);
void debug_fmt(const Timezone& zone, DebugSink& sink);

// Kind names as debug texts write them: the time units Day, Second,
// Millisecond, Microsecond, Nanosecond, YearMonth, DayTime and MonthDayNano;
// the charsets Utf8, Utf16Le, Utf16Be, Ascii, Latin1, Latin2, Latin9,
// Cp1250, Cp1251, Cp1252, Cp437, Cp850 and MacRoman; the edge algorithms
// Spherical, Vincenty, Thomas, Andoyer and Karney.
std::string_view debug_name(TimeUnit unit);
std::string_view debug_name(Charset charset);
std::string_view debug_name(EdgeAlgorithm algorithm);

// AsciiFinding
//
// What a check of a short US-ASCII text found wrong: the text is empty, holds
// a byte above 0x7F or a control byte (the byte and its position), or is too
// long (its length in bytes).
class AsciiFinding {
 public:
  enum class Kind : std::uint8_t { Empty, NonAscii, Control, TooLong };

  static AsciiFinding empty() { return AsciiFinding(Kind::Empty, 0, 0); }
  static AsciiFinding non_ascii(std::uint8_t byte, std::uint64_t position) {
    return AsciiFinding(Kind::NonAscii, byte, position);
  }
  static AsciiFinding control(std::uint8_t byte, std::uint64_t position) {
    return AsciiFinding(Kind::Control, byte, position);
  }
  static AsciiFinding too_long(std::uint64_t length) {
    return AsciiFinding(Kind::TooLong, 0, length);
  }

  Kind kind() const { return kind_; }
  // The byte found (NonAscii, Control), else 0.
  std::uint8_t byte() const { return byte_; }
  // The byte's position (NonAscii, Control) or the length (TooLong).
  std::uint64_t count() const { return count_; }

  // text
  //
  // The last slot of "expected {} of 1 to {} ASCII bytes, got {}": "" (two
  // double quotes) for an empty text, "a non-ASCII byte 0xC3 at 0", "a control
  // byte 0x09 at 3" (the byte in two upper-case hexadecimal digits) and
  // "12 bytes".
  std::string text() const;

  friend bool operator==(const AsciiFinding&, const AsciiFinding&) = default;

 private:
  AsciiFinding(Kind kind, std::uint8_t byte, std::uint64_t count)
      : kind_(kind), byte_(byte), count_(count) {}

  Kind kind_;
  std::uint8_t byte_;
  std::uint64_t count_;
};

// write_hex_text
//
// Every byte as two lower-case hexadecimal digits, in order, without
// separator or prefix (0x0A 0xFF gives 0aff); nothing for no bytes. The text
// of a byte value (SmallBytes::hex_text).
void write_hex_text(std::string& out, std::span<const std::uint8_t> bytes);
std::string hex_text(std::span<const std::uint8_t> bytes);

// fix_decimal_text
//
// The text of a FIX decimal, a signed count of units of 10^-18: the decimal
// text at scale 18 without trailing fractional zeros and without a trailing
// point ("1.5", "2", "100", "0", "-0.000000000000000001").
std::string fix_decimal_text(__int128 units);

}  // namespace vorthal
