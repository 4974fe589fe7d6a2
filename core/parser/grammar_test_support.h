// core/parser/grammar_test_support.h: helpers shared by the tests of the
// datatype grammar and of field expressions, and a maker of random
// datatypes for every test that wants them all.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/error.h"
#include "core/metadata/field_metadata.h"
#include "core/temporal/timezone.h"

namespace vorthal::testing {

// The datatype a text reads as; a failure fails the test.
inline DataType read_datatype(std::string_view text) {
  auto read = DataType::from_str(text);
  EXPECT_TRUE(read.ok()) << text << ": " << (read.ok() ? "" : read.error().message());
  return read.ok() ? std::move(read).value() : DataType(DataTypeTag::Null);
}

// The message of a Parse error: its reason up to the first "; near ".
inline std::string parse_message(const Error& error) {
  const auto* parse = error.fields_if<ErrorKind::Parse>();
  if (parse == nullptr) return "not a Parse error: " + error.message();
  const std::size_t near = parse->reason.find("; near ");
  return parse->reason.substr(0, near);
}

// Checks that reading the text fails with a datatype Parse error at the
// position whose message (before its "; near " window) is the given one.
inline void expect_datatype_error(std::string_view text, std::uint64_t position,
                                  std::string_view message) {
  SCOPED_TRACE(std::string(text));
  auto read = DataType::from_str(text);
  ASSERT_FALSE(read.ok()) << "read as " << read.value().to_string();
  const Error& error = read.error();
  ASSERT_EQ(error.kind(), ErrorKind::Parse) << error.message();
  const auto& parse = error.fields<ErrorKind::Parse>();
  EXPECT_EQ(parse.target, "datatype");
  EXPECT_EQ(parse.position, position) << error.message();
  EXPECT_EQ(parse_message(error), message) << error.message();
}

// The parameter-free datatype of a tag.
inline DataType plain(DataTypeTag tag) { return DataType(tag); }

// The byte offset of the first occurrence of `needle` in `text`.
inline std::uint64_t offset_of(std::string_view text, std::string_view needle) {
  return text.find(needle);
}

// The inner text inside `levels` copies of open and close.
inline std::string nested_text(std::string_view open, std::string_view inner,
                               std::string_view close, int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  text += inner;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

// A nullable field without metadata.
inline Field nullable_field(std::string name, DataType datatype) {
  return Field(std::move(name), std::move(datatype), true);
}

inline Field required_field(std::string name, DataType datatype) {
  return Field(std::move(name), std::move(datatype), false);
}

// RandomDatatypeMaker
//
// Random datatypes and fields of every variant from a seed, nested a few
// levels: names, metadata and texts with awkward characters, dictionary
// options, zones by name and by raw fixed-offset code, widths up to the
// largest 32-bit value. Every datatype it makes is valid.
class RandomDatatypeMaker {
 public:
  using Tag = DataTypeTag;

  explicit RandomDatatypeMaker(std::uint64_t seed) : random_(seed) {}

  Field field(int depth) {
    Field result = Field::from_parts(name(), datatype(depth), pick(0, 1) == 1, metadata());
    if (result.datatype().tag() == Tag::Dictionary && pick(0, 1)) {
      const std::int64_t id = pick(0, 1) ? pick(-3, 3) : INT64_MIN + pick(0, 9);
      EXPECT_TRUE(result.set_dictionary_options(id, pick(0, 1) == 1).ok());
    }
    return result;
  }

  DataType datatype(int depth) {
    const auto tag = static_cast<Tag>(pick(0, depth >= 3 ? 56 : DATATYPE_TAG_COUNT - 1));
    switch (tag) {
      case Tag::DateTime64:
        return DataType::datetime64(resolution(), zone());
      case Tag::Time32:
        return DataType::time32(pick(0, 1) ? TimeUnit::Second : TimeUnit::Millisecond);
      case Tag::Time64:
        return DataType::time64(pick(0, 1) ? TimeUnit::Microsecond : TimeUnit::Nanosecond);
      case Tag::Duration32:
        return DataType::duration32(static_cast<TimeUnit>(pick(0, 4)));
      case Tag::Duration64:
        return DataType::duration64(static_cast<TimeUnit>(pick(0, 4)));
      case Tag::Interval:
        return DataType::interval(static_cast<TimeUnit>(pick(5, 7)));
      case Tag::FixedBinary:
      case Tag::SizedBinary:
      case Tag::FixedUtf8String:
      case Tag::SizedUtf8String:
      case Tag::FixedAsciiString:
      case Tag::SizedAsciiString:
      case Tag::FixedCp1252String:
      case Tag::SizedCp1252String:
        return DataType::bounded(tag, width());
      case Tag::Decimal32:
      case Tag::Decimal64:
      case Tag::Decimal128:
      case Tag::Decimal256: {
        const int max = tag == Tag::Decimal32   ? 9
                        : tag == Tag::Decimal64 ? 18
                        : tag == Tag::Decimal128 ? 38
                                                 : 76;
        const int precision = pick(1, max);
        const int scale = pick(-128, precision);
        return DataType::decimal(tag, static_cast<std::uint8_t>(precision),
                                 static_cast<std::int8_t>(scale))
            .value();
      }
      case Tag::Serie:
      case Tag::SerieView:
      case Tag::LargeSerie:
      case Tag::LargeSerieView:
        return DataType::serie_layout(tag, field(depth + 1)).value();
      case Tag::FixedSizeSerie:
        return DataType::fixed_size_serie(field(depth + 1), pick(0, 1) ? pick(0, 5) : INT32_MAX)
            .value();
      case Tag::Struct:
        return DataType::struct_of(fields(depth + 1)).value();
      case Tag::Union: {
        std::vector<Field> members = fields(depth + 1);
        std::vector<UnionMember> numbered;
        int next = pick(0, 100);
        for (Field& member : members) {
          numbered.push_back(UnionMember{static_cast<std::int8_t>(next), std::move(member)});
          next += pick(1, 5);
        }
        return DataType::new_union(std::move(numbered),
                                   pick(0, 1) ? UnionMode::Dense : UnionMode::Sparse)
            .value();
      }
      case Tag::Dictionary:
        return DataType::dictionary(integer(), datatype(depth + 1)).value();
      case Tag::Map:
      case Tag::SortedMap: {
        if (pick(0, 1)) {
          return DataType::map_of(datatype(depth + 1), datatype(depth + 1), tag == Tag::SortedMap)
              .value();
        }
        Field key = field(depth + 1);
        key.set_nullable(false);
        std::vector<Field> children = {std::move(key), field(depth + 1)};
        if (children[0].name() == children[1].name()) children[1].set_name(children[0].name() + "v");
        Field entries = Field::from_parts(name(), DataType::struct_of(std::move(children)).value(),
                                          false, metadata());
        return DataType::new_map(std::move(entries), tag == Tag::SortedMap).value();
      }
      case Tag::RunEndEncoded: {
        constexpr Tag RUN_ENDS[] = {Tag::Int16, Tag::Int32, Tag::Int64};
        Field run_ends = Field::from_parts(name(), DataType(RUN_ENDS[pick(0, 2)]), false,
                                           metadata());
        return DataType::run_end_encoded(std::move(run_ends), field(depth + 1)).value();
      }
      case Tag::Geometry:
        return DataType::geometry(GeospatialParams{pick(0, 1) ? "OGC:CRS84" : text(1, 12)});
      case Tag::Geography:
        return DataType::geography(GeospatialParams{
            pick(0, 1) ? "OGC:CRS84" : text(1, 12), static_cast<EdgeAlgorithm>(pick(0, 4))});
      default:
        return DataType(tag);
    }
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  TimeUnit resolution() { return static_cast<TimeUnit>(pick(1, 4)); }

  std::uint32_t width() {
    return pick(0, 3) == 0 ? std::uniform_int_distribution<std::uint32_t>(1, UINT32_MAX)(random_)
                           : static_cast<std::uint32_t>(pick(1, 64));
  }

  DataType integer() {
    constexpr Tag KEYS[] = {Tag::Int8,  Tag::Int16,  Tag::Int32,  Tag::Int64,
                            Tag::UInt8, Tag::UInt16, Tag::UInt32, Tag::UInt64};
    return DataType(KEYS[pick(0, 7)]);
  }

  std::uint32_t zone() {
    static const char* const CANDIDATES[] = {
        "naive", "UTC", "Europe/Paris", "America/New_York", "+05:30", "-0800", "utc+01",
        "Asia/Kolkata", "Mars/Olympus \"Mons\"", "Zone \u00e9\u4e2d\U0001F600", "none", "some",
        "timezone", "a\\b'c`d"};
    const char* candidate = CANDIDATES[pick(0, std::size(CANDIDATES) - 1)];
    if (pick(0, 3) == 0) {
      // Any built-in code: the naive zone, UTC, the offsets and the table.
      return static_cast<std::uint32_t>(pick(Timezone::NAIVE.code(), Timezone::FIRST_REGISTERED - 1));
    }
    return Timezone::from_str(candidate).value().code();
  }

  std::string text(int min_length, int max_length) {
    static const char* const PIECES[] = {
        "a", "Z", "0", " ", "_", "-", ":", ",", "=", "(", ")", "{", "}", "<", ">", "[", "]",
        "\"", "'", "`", "\\", "\n", "\t", "\x01", "\x7f", "\u0085", "\u00e9", "\u4e2d",
        "\U0001F600", "field", "int32", "null", "not", "!", "?", ";", "/", "\\u0041"};
    std::string out;
    const int count = pick(min_length, max_length);
    for (int i = 0; i < count; ++i) out += PIECES[pick(0, std::size(PIECES) - 1)];
    return out;
  }

  std::string name() { return pick(0, 2) == 0 ? text(0, 6) : "f" + std::to_string(pick(0, 99)); }

  FieldMetadata metadata() {
    if (pick(0, 2) != 0) return FieldMetadata();
    static const char* const KEYS[] = {"k", "fix:tag", "FIELD:partition", "comment",
                                       "PARQUET:field_id", "http:Content-Type", "acme:x", ""};
    std::vector<std::pair<std::string, std::string>> pairs;
    const int count = pick(1, 3);
    for (int i = 0; i < count; ++i) {
      std::string key = pick(0, 1) ? KEYS[pick(0, std::size(KEYS) - 1)] : text(1, 4);
      std::string value = pick(0, 1) ? std::to_string(pick(-5, 500)) : text(0, 5);
      pairs.emplace_back(std::move(key), std::move(value));
    }
    auto built = FieldMetadata::from_text_pairs(pairs);
    return built.ok() ? std::move(built).value() : FieldMetadata();
  }

  std::vector<Field> fields(int depth) {
    std::vector<Field> out;
    const int count = pick(0, 3);
    for (int i = 0; i < count; ++i) {
      Field child = field(depth);
      child.set_name(child.name() + "#" + std::to_string(i));  // names stay distinct
      out.push_back(std::move(child));
    }
    return out;
  }

  std::mt19937_64 random_;
};

}  // namespace vorthal::testing
