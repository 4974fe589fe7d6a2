#include "core/scalar/structural_wire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal/int256.h"
#include "core/error.h"
#include "core/json/json_tree.h"
#include "core/scalar/scalar_document.h"
#include "core/temporal/timezone.h"

namespace vorthal::scalar_structural_wire_test {
namespace {

// The text of a Json error (without its position), or a note that the error
// is of another kind.
std::string wire_text(const Error& error) {
  const auto* json = error.fields_if<ErrorKind::Json>();
  return json == nullptr ? "not a Json error: " + error.message() : json->error.text();
}

// Reads a document through both readers: straight from the text and as
// buffered content. Both must agree; the answer is the direct reading.
Result<Scalar> read_both(std::string_view document) {
  const Result<Scalar> direct = scalar_from_json(document);
  const auto tree = read_json_tree(document);
  if (!tree.ok()) return direct;
  const Result<Scalar> buffered = structural_wire_from_content(*tree);
  EXPECT_EQ(direct.ok(), buffered.ok()) << document;
  if (direct.ok() && buffered.ok()) {
    EXPECT_EQ(scalar_to_json(*direct), scalar_to_json(*buffered)) << document;
  } else if (!direct.ok() && !buffered.ok()) {
    EXPECT_EQ(wire_text(direct.error()), wire_text(buffered.error())) << document;
  }
  return direct;
}

void expect_refused(std::string_view document, std::string_view text) {
  SCOPED_TRACE(document);
  const Result<Scalar> read = read_both(document);
  ASSERT_FALSE(read.ok()) << scalar_to_json(*read);
  EXPECT_EQ(wire_text(read.error()), text);
}

Scalar expect_read(std::string_view document) {
  SCOPED_TRACE(document);
  const Result<Scalar> read = read_both(document);
  EXPECT_TRUE(read.ok()) << read.error().message();
  return read.ok() ? *read : Scalar();
}

TemporalValue temporal_of(std::string_view document) {
  const Scalar value = expect_read(document);
  return is_temporal_tag(value.tag()) ? value.temporal_value() : TemporalValue{};
}

std::uint32_t zone_code(std::string_view name) { return Timezone::from_str(name)->code(); }

TEST(StructuralWireTest, EnvelopeShapes) {
  const struct {
    std::string_view document;
    std::string_view same_as;
  } same[] = {
      {R"({"value":[0,"day","NAIVE"],"type":"date32"})", R"({"type":"date32","value":"1970-01-01"})"},
      {R"({"note":1,"type":"date32","value":[0,"day","NAIVE"]})", R"(["date32","1970-01-01"])"},
      {R"({"type":"date32","note":{"deep":[1,2]},"value":[0,"day","NAIVE"],"more":null})",
       R"(["date32","1970-01-01"])"},
      {R"(["i8", 5])", R"({"type":"i8","value":5})"},
      {R"({"value": 1, "type": "i32"})", R"({"type":"i32","value":1})"},
      {R"([6, 7])", R"({"type":"u8","value":7})"},
      {R"({"type":6,"value":7})", R"({"type":"u8","value":7})"},
      {R"({"type":"null"})", R"({"type":"null"})"},
      {R"({"type":"null","value":null})", R"({"type":"null"})"},
      {R"({"type":"list","value":[]})", R"({"type":"serie","value":[]})"},
      {R"({"type":"list_view_serie","value":[]})", R"({"type":"serie_view","value":[]})"},
      {R"({"type":"list_view","value":[]})", R"({"type":"serie_view","value":[]})"},
      {R"({"type":"fixed_size_list_serie","value":[]})", R"({"type":"fixed_size_serie","value":[]})"},
      {R"({"type":"large_list","value":[]})", R"({"type":"large_serie","value":[]})"},
      {R"({"type":"large_list_view_serie","value":[]})", R"({"type":"large_serie_view","value":[]})"},
      {"\n\t{ \"type\" : \"bool\" , \"value\" : false }\r\n", R"({"type":"bool","value":false})"},
      {R"({"value":[{"value":3,"type":"u8"}],"type":"list"})",
       R"({"type":"serie","value":[{"type":"u8","value":3}]})"},
  };
  for (const auto& c : same) {
    EXPECT_EQ(scalar_to_json(expect_read(c.document)), scalar_to_json(expect_read(c.same_as)))
        << c.document;
  }

  const struct {
    std::string_view document;
    std::string_view text;
  } refused[] = {
      {R"(["i8"])", "invalid length 1, expected a [type, value] pair"},
      {R"([])", "invalid length 0, expected a [type, value] pair"},
      {R"(["i8", 1, 2, 3])", "invalid length 4, expected a [type, value] pair"},
      {R"({"type":"i8"})", "missing field `value`"},
      {R"({"value":1})", "missing field `type`"},
      {R"({})", "missing field `type`"},
      {R"({"type":"i8","type":"i8","value":1})", "duplicate field `type`"},
      {R"({"type":"i8","value":1,"value":2})", "duplicate field `value`"},
      {R"({"value":1,"value":2,"type":"i8"})", "duplicate field `value`"},
      {R"({"type":"null","value":1})", "invalid type: expected null, got a number"},
      {R"({"type":60,"value":1})", "invalid value: expected a variant index 0 <= i < 60, got 60"},
      {R"({"type":-1,"value":1})", "invalid value: expected a variant index 0 <= i < 60, got -1"},
      {R"({"type":1.0,"value":1})", "invalid value: expected a variant index 0 <= i < 60, got 1.0"},
      {R"({"type":true,"value":1})",
       "invalid type: expected a kind name or variant index, got a boolean"},
      {R"("i8")",
       "invalid type: expected a scalar document (an object or a [type, value] pair), got a "
       "string"},
      {R"(5)",
       "invalid type: expected a scalar document (an object or a [type, value] pair), got a "
       "number"},
  };
  for (const auto& c : refused) expect_refused(c.document, c.text);
  // A serie's payload is an array of documents, not one document.
  expect_refused(R"({"value":{"type":"i8","value":1},"type":"serie"})",
                 "invalid type: expected an array of scalar documents, got an object");
}

TEST(StructuralWireTest, UnknownKindsListEveryAcceptedName) {
  const Result<Scalar> read = read_both(R"({"type":"List","value":[]})");
  ASSERT_FALSE(read.ok());
  const std::string text = wire_text(read.error());
  std::string expected = "unknown variant `List`, expected one of ";
  for (std::size_t i = 0; i < STRUCTURAL_WIRE_NAMES.size(); ++i) {
    expected += i == 0 ? "`" : ", `";
    expected += STRUCTURAL_WIRE_NAMES[i];
    expected += '`';
  }
  EXPECT_EQ(text, expected);
  EXPECT_EQ(STRUCTURAL_WIRE_NAMES.size(), 69u);
  // Every accepted name reads, and every kind is reached by its own name and
  // by its index.
  for (std::size_t i = 0; i < STRUCTURAL_WIRE_KIND_COUNT; ++i) {
    const auto kind = static_cast<StructuralWireKind>(i);
    EXPECT_EQ(structural_wire_kind_from_name(structural_wire_kind_name(kind)), kind);
    if (kind != StructuralWireKind::String && kind != StructuralWireKind::Bytes) {
      EXPECT_EQ(structural_wire_kind_of(structural_wire_tag(kind)), kind);
    }
  }
  for (const std::string_view name : STRUCTURAL_WIRE_NAMES) {
    EXPECT_TRUE(structural_wire_kind_from_name(name).has_value()) << name;
  }
  EXPECT_EQ(structural_wire_kind_from_name("Null"), std::nullopt);
  EXPECT_EQ(structural_wire_kind_of(ScalarTag::SizedCp1252), StructuralWireKind::String);
  EXPECT_EQ(structural_wire_kind_of(ScalarTag::FixedBinary), StructuralWireKind::Bytes);
}

TEST(StructuralWireTest, TemporalTriplesAreCheckedUnitFirstExceptDurations) {
  const struct {
    std::string_view document;
    std::string_view text;
  } refused[] = {
      {R"({"type":"date32","value":[0,"ms","NAIVE"]})",
       "invalid record value at $: date32 unit must be day"},
      {R"({"type":"date32","value":[0,"ms","UTC"]})",
       "invalid record value at $: date32 unit must be day"},
      {R"({"type":"date32","value":[0,"day","UTC"]})",
       "invalid record value at $: date32 timezone must be NAIVE"},
      {R"({"type":"date64","value":[0,"day","NAIVE"]})",
       "invalid record value at $: date64 unit must be millisecond"},
      {R"({"type":"date64","value":[0,"ms","Europe/Paris"]})",
       "invalid record value at $: date64 timezone must be NAIVE"},
      {R"({"type":"duration32","value":[5,"month_day_nano","UTC"]})",
       "duration32 timezone must be NAIVE"},
      {R"({"type":"duration64","value":[5,"second","UTC"]})", "duration64 timezone must be NAIVE"},
      {R"({"type":"duration32","value":[5,"month_day_nano","NAIVE"]})",
       "invalid record value at $: duration32 requires a fixed temporal unit"},
      {R"({"type":"duration64","value":[5,"year_month","NAIVE"]})",
       "invalid record value at $: duration64 requires a fixed temporal unit"},
      {R"({"type":"time32","value":[3600000,"microsecond","NAIVE"]})",
       "invalid record value at $: time32 unit must be second or millisecond"},
      {R"({"type":"time32","value":[3600,"second","UTC"]})",
       "invalid record value at $: time32 timezone must be NAIVE because its datatype has no "
       "timezone"},
      {R"({"type":"time64","value":[1,"second","NAIVE"]})",
       "invalid record value at $: time64 unit must be microsecond or nanosecond"},
      {R"({"type":"time64","value":[1,"ns","+01:00"]})",
       "invalid record value at $: time64 timezone must be NAIVE because its datatype has no "
       "timezone"},
      {R"({"type":"datetime64","value":[1,"day","UTC"]})",
       "invalid record value at $: datetime64 requires an Arrow time unit"},
      {R"({"type":"datetime64","value":[1,"day_time","NAIVE"]})",
       "invalid record value at $: datetime64 requires an Arrow time unit"},
  };
  for (const auto& c : refused) expect_refused(c.document, c.text);

  const TemporalValue date = temporal_of(R"({"type":"date32","value":[0,"day","NAIVE"]})");
  EXPECT_EQ(date.count, 0);
  EXPECT_EQ(date.unit, TimeUnit::Day);
  EXPECT_EQ(date.zone, Timezone::NAIVE.code());
  const TemporalValue duration = temporal_of(R"({"type":"duration32","value":[5,"day","NAIVE"]})");
  EXPECT_EQ(duration.count, 5);
  EXPECT_EQ(duration.unit, TimeUnit::Day);
  const TemporalValue time = temporal_of(R"({"type":"time32","value":[3600000,"millisecond","naive"]})");
  EXPECT_EQ(time.count, 3600000);
  EXPECT_EQ(time.unit, TimeUnit::Millisecond);
  const TemporalValue zoned = temporal_of(R"({"type":"datetime64","value":[1,"second","UTC"]})");
  EXPECT_EQ(zoned.zone, Timezone::UTC.code());
  const TemporalValue berlin =
      temporal_of(R"({"type":"datetime64","value":[90000,"us","Europe/Berlin"]})");
  EXPECT_EQ(berlin.count, 90000);
  EXPECT_EQ(berlin.unit, TimeUnit::Microsecond);
  EXPECT_EQ(berlin.zone, zone_code("Europe/Berlin"));
  const TemporalValue nanos = temporal_of(R"(["datetime64",[-1,"nanoseconds","Asia/Tokyo"]])");
  EXPECT_EQ(nanos.unit, TimeUnit::Nanosecond);
  EXPECT_EQ(nanos.zone, zone_code("Asia/Tokyo"));
}

TEST(StructuralWireTest, TemporalTextsAreReadByTheirKindsParsers) {
  const TemporalValue date64 = temporal_of(R"({"type":"date64","value":"1970-01-02"})");
  EXPECT_EQ(date64.count, 86400000);
  EXPECT_EQ(date64.unit, TimeUnit::Millisecond);
  EXPECT_EQ(date64.zone, Timezone::NAIVE.code());

  const TemporalValue naive = temporal_of(R"({"type":"datetime64","value":"2024-01-02T03:04:05"})");
  EXPECT_EQ(naive.count, 1704164645);
  EXPECT_EQ(naive.unit, TimeUnit::Second);
  EXPECT_EQ(naive.zone, Timezone::NAIVE.code());
  const TemporalValue utc = temporal_of(R"({"type":"datetime64","value":"2024-01-02T03:04:05Z"})");
  EXPECT_EQ(utc.count, 1704164645);
  EXPECT_EQ(utc.zone, Timezone::UTC.code());
  const TemporalValue offset =
      temporal_of(R"({"type":"datetime64","value":"2024-01-02T03:04:05.250+01:00"})");
  EXPECT_EQ(offset.count, 1704161045250);
  EXPECT_EQ(offset.unit, TimeUnit::Millisecond);
  EXPECT_EQ(offset.zone, zone_code("+01:00"));

  const TemporalValue time32 = temporal_of(R"({"type":"time32","value":"01:00:00.000"})");
  EXPECT_EQ(time32.count, 3600000);
  EXPECT_EQ(time32.unit, TimeUnit::Millisecond);
  const TemporalValue time64 = temporal_of(R"({"type":"time64","value":"01:00:00.000000001"})");
  EXPECT_EQ(time64.count, 3600000000001);
  EXPECT_EQ(time64.unit, TimeUnit::Nanosecond);
  const TemporalValue duration = temporal_of(R"({"type":"duration32","value":"PT1.5S"})");
  EXPECT_EQ(duration.count, 1500);
  EXPECT_EQ(duration.unit, TimeUnit::Millisecond);

  const struct {
    std::string_view document;
    std::string_view text;
  } refused[] = {
      {R"({"type":"time32","value":"00:00:01.000001"})",
       "invalid record value at $: time32 unit must be second or millisecond"},
      {R"({"type":"time32","value":"12:00:00.000001"})",
       "invalid record value at $: time count 43200000001 does not fit time32"},
      {R"({"type":"time32","value":"12:00:00.000000001"})",
       "invalid record value at $: time count 43200000000001 does not fit time32"},
      {R"({"type":"time64","value":"12:00:00"})",
       "invalid record value at $: time64 unit must be microsecond or nanosecond"},
      {R"({"type":"duration32","value":"PT2147483648S"})",
       "invalid record value at $: duration count 2147483648 does not fit duration32"},
      {R"({"type":"date32","value":"2023-02-29"})",
       "invalid date expression at byte 8: no such day in this month"},
      {R"({"type":"datetime64","value":"2024-01-02T03:04:05Q"})",
       "invalid datetime expression at byte 19: a naive datetime carries no zone"},
      {R"({"type":"datetime64","value":"2024-01-02T03:04"})",
       "invalid datetime expression at byte 16: unexpected separator"},
      {R"({"type":"duration64","value":"P1M"})",
       "invalid duration expression at byte 2: expected D, or T then H, M, S"},
  };
  for (const auto& c : refused) expect_refused(c.document, c.text);
}

TEST(StructuralWireTest, TemporalPayloadShapes) {
  const struct {
    std::string_view document;
    std::string_view text;
  } refused[] = {
      {R"({"type":"datetime64","value":[1,"sec"]})",
       "invalid length 2, expected tuple variant Temporal64::Triple with 3 elements"},
      {R"({"type":"date32","value":[]})",
       "invalid length 0, expected tuple variant Temporal32::Triple with 3 elements"},
      {R"({"type":"date32","value":[1,"day","NAIVE",4]})",
       "invalid length 4, expected tuple variant Temporal32::Triple with 3 elements"},
      {R"({"type":"date32","value":5})",
       "data did not match any variant of untagged enum Temporal32"},
      {R"({"type":"time64","value":{"count":5}})",
       "data did not match any variant of untagged enum Temporal64"},
      {R"({"type":"date32","value":[2147483648,"day","NAIVE"]})",
       "invalid value: expected a signed 32-bit count, got 2147483648"},
      {R"({"type":"duration64","value":[9223372036854775808,"s","NAIVE"]})",
       "invalid value: expected a signed 64-bit count, got 9223372036854775808"},
      {R"({"type":"duration64","value":[1.5,"s","NAIVE"]})",
       "invalid type: expected a signed 64-bit count, got the number 1.5"},
      {R"({"type":"duration64","value":[1,"fortnight","NAIVE"]})",
       "invalid time unit expression at byte 0: unknown temporal resolution or interval layout"},
      {R"({"type":"duration64","value":[1,2,"NAIVE"]})",
       "invalid type: expected a temporal unit name, got a number"},
      {R"({"type":"duration64","value":[1,"s",""]})",
       "invalid timezone expression at byte 0: expected a time zone name, got an empty string"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.document);
    const Result<Scalar> read = read_both(c.document);
    ASSERT_FALSE(read.ok());
    if (c.text.starts_with("invalid timezone")) {
      // The zone reader's own wording; only its kind is fixed here.
      EXPECT_TRUE(wire_text(read.error()).starts_with("invalid timezone expression at byte 0"))
          << wire_text(read.error());
    } else {
      EXPECT_EQ(wire_text(read.error()), c.text);
    }
  }
}

TEST(StructuralWireTest, NumbersAreRangeChecked) {
  const struct {
    std::string_view document;
    std::string_view text;
  } refused[] = {
      {R"({"type":"i8","value":128})", "invalid value: expected a signed 8-bit integer, got 128"},
      {R"({"type":"i8","value":-129})", "invalid value: expected a signed 8-bit integer, got -129"},
      {R"({"type":"u8","value":-1})", "invalid value: expected an unsigned 8-bit integer, got -1"},
      {R"({"type":"u16","value":65536})",
       "invalid value: expected an unsigned 16-bit integer, got 65536"},
      {R"({"type":"i64","value":9223372036854775808})",
       "invalid value: expected a signed 64-bit integer, got 9223372036854775808"},
      {R"({"type":"u128","value":340282366920938463463374607431768211456})",
       "invalid value: expected an unsigned 128-bit integer, got "
       "340282366920938463463374607431768211456"},
      {R"({"type":"i128","value":-170141183460469231731687303715884105729})",
       "invalid value: expected a signed 128-bit integer, got "
       "-170141183460469231731687303715884105729"},
      {R"({"type":"i32","value":1.5})", "invalid type: expected a signed 32-bit integer, got the number 1.5"},
      {R"({"type":"i32","value":1e3})", "invalid type: expected a signed 32-bit integer, got the number 1e3"},
      {R"({"type":"i32","value":"7"})", "invalid type: expected a signed 32-bit integer, got a string"},
      {R"({"type":"bool","value":1})", "invalid type: expected a boolean, got a number"},
      {R"({"type":"f64","value":true})",
       "invalid type: expected an exact 0x-prefixed f64 bit string or floating number, got a "
       "boolean"},
      {R"({"type":"f32","value":1e39})", "invalid value: expected a number within the f32 range, got 1e39"},
      {R"({"type":"f16","value":65520})", "invalid value: expected a number within the f16 range, got 65520"},
      {R"({"type":"f64","value":1e309})", "invalid value: expected a number within the f64 range, got 1e309"},
      {R"({"type":"f64","value":"0X3ff0000000000000"})", "float bits must start with 0x"},
      {R"({"type":"f16","value":"0xzz00"})", "float bits contain invalid hex"},
      {R"({"type":"d32","value":[2147483648,0]})",
       "invalid value: expected a signed 32-bit coefficient, got 2147483648"},
      {R"({"type":"d64","value":[1,128]})", "invalid value: expected a signed 8-bit scale, got 128"},
      {R"({"type":"d64","value":[1]})", "invalid length 1, expected a [coefficient, scale] pair"},
      {R"({"type":"d64","value":[1,2,3]})", "invalid length 3, expected a [coefficient, scale] pair"},
      {R"({"type":"d64","value":{"c":1}})",
       "invalid type: expected a [coefficient, scale] pair, got an object"},
      {R"({"type":"d256","value":[5,2]})",
       "invalid type: expected a signed 256-bit coefficient as decimal digits, got a number"},
      {R"({"type":"d256","value":["+5",2]})",
       "invalid value: expected a signed 256-bit coefficient as decimal digits, got \"+5\""},
      {R"({"type":"d256","value":["1e5",2]})",
       "invalid value: expected a signed 256-bit coefficient as decimal digits, got \"1e5\""},
  };
  for (const auto& c : refused) expect_refused(c.document, c.text);

  EXPECT_EQ(expect_read(R"({"type":"f64","value":1.5})"), Scalar::f64(1.5));
  EXPECT_EQ(expect_read(R"({"type":"f64","value":-2})"), Scalar::f64(-2.0));
  EXPECT_EQ(expect_read(R"({"type":"f64","value":1e-400})"), Scalar::f64(0.0));
  EXPECT_EQ(expect_read(R"({"type":"f32","value":0.1})"), Scalar::f32(0.1f));
  EXPECT_EQ(expect_read(R"({"type":"f16","value":1})").f16_bits_value(), 0x3C00);
  EXPECT_EQ(expect_read(R"({"type":"f64","value":"0x7ff0000000000001"})").f64_value() !=
                expect_read(R"({"type":"f64","value":"0x7ff0000000000001"})").f64_value(),
            true);
  EXPECT_EQ(scalar_to_json(expect_read(R"({"type":"f64","value":"0x7FF0000000000001"})")),
            R"({"type":"f64","value":"0x7ff8000000000000"})");
  EXPECT_EQ(expect_read(R"({"type":"u8","value":-0})"), Scalar::u8(0));
  EXPECT_EQ(expect_read(R"({"type":"d256","value":["-5",2]})"), Scalar::d256(Int256(-5), 2));
}

TEST(StructuralWireTest, PayloadsAreCheckedByTheirKindsReaders) {
  const struct {
    std::string_view document;
    std::string_view text;
  } refused[] = {
      {R"({"type":"ccy","value":"EURO"})",
       "invalid record value at $: expected ASCII text of at most 3 bytes, got 4 bytes"},
      {R"({"type":"bloomberg","value":""})",
       "invalid bloomberg datatype: expected a securities identifier, got \"\""},
      {R"({"type":"isin","value":"US0378331006"})", ""},
      {R"({"type":"uuid","value":"not-a-uuid"})", ""},
      {R"({"type":"url","value":"urn:isbn:1"})", ""},
      {R"({"type":"urn","value":"https://example.com"})", ""},
      {R"({"type":"mimetype","value":"no such"})", ""},
      {R"({"type":"timezone","value":""})", ""},
      {R"({"type":"version","value":"x"})", ""},
      {R"({"type":"geometry","value":[1,2,3]})", ""},
      {R"({"type":"geography","value":[1,1,0,0,0,0,0,0,0,0,0,240,63,0,0,0,0,0,0,0,0,99]})", ""},
      {R"({"type":"variant","value":[[9],[0]]})", ""},
      {R"({"type":"variant","value":[[1,0,0],[]]})", ""},
      {R"({"type":"variant","value":[[1,0,0]]})", "invalid length 1, expected a [metadata, value] pair"},
      {R"({"type":"bytes","value":[256]})", "invalid value: expected a byte 0 to 255, got 256"},
      {R"({"type":"bytes","value":"AAE="})",
       "invalid type: expected an array of bytes or a byte layout object, got a string"},
      {R"({"type":"string","value":5})",
       "invalid type: expected a text or a string layout object, got a number"},
      {R"({"type":"string","value":{"layout":"ascii","text":"é"}})", ""},
      {R"({"type":"string","value":{"layout":"fixed_utf8","text":"abc"}})", "missing field `fixed`"},
      {R"({"type":"string","value":{"layout":"sized_utf8","fixed":2,"text":"abc"}})", ""},
      {R"({"type":"string","value":{"layout":"fixed_utf8","fixed":0,"text":""}})", ""},
      {R"({"type":"string","value":{"text":"abc"}})", "missing field `layout`"},
      {R"({"type":"string","value":{"layout":"large_utf8"}})", "missing field `text`"},
      {R"({"type":"string","value":{"layout":"large_utf8","text":"a","text":"b"}})",
       "duplicate field `text`"},
      {R"({"type":"bytes","value":{"layout":"fixed_binary","fixed":2,"bytes":[1]}})", ""},
      {R"({"type":"bytes","value":{"layout":"tiny_binary","bytes":[1]}})",
       "unknown variant `tiny_binary`, expected one of `binary`, `large_binary`, `binary_view`, "
       "`large_binary_view`, `fixed_binary`, `sized_binary`"},
      {R"({"type":"map","value":[[{"type":"i8","value":1},{"type":"null"}],[{"type":"i16","value":1},{"type":"null"}]]})",
       ""},
      {R"({"type":"map","value":[[{"type":"i8","value":1}]]})",
       "invalid length 1, expected a [key, value] pair"},
      {R"({"type":"map","value":{"a":1}})",
       "invalid type: expected an array of [key, value] pairs, got an object"},
      {R"({"type":"struct","value":{"a":{"type":"null"},"a":{"type":"i8","value":1}}})", ""},
      {R"({"type":"struct","value":[]})",
       "invalid type: expected an object of field documents, got an array"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.document);
    const Result<Scalar> read = read_both(c.document);
    ASSERT_FALSE(read.ok()) << scalar_to_json(*read);
    ASSERT_EQ(read.error().kind(), ErrorKind::Json);
    if (!c.text.empty()) {
      EXPECT_EQ(wire_text(read.error()), c.text);
    }
  }
  // The checkers' own messages come through as their display texts.
  const Result<Scalar> duplicate = read_both(
      R"({"type":"map","value":[[{"type":"i8","value":1},{"type":"null"}],[{"type":"i16","value":1},{"type":"null"}]]})");
  ASSERT_FALSE(duplicate.ok());
  EXPECT_NE(wire_text(duplicate.error()).find("mapping contains a duplicate key"), std::string::npos)
      << wire_text(duplicate.error());
  const Result<Scalar> repeated =
      read_both(R"({"type":"struct","value":{"a":{"type":"null"},"a":{"type":"i8","value":1}}})");
  ASSERT_FALSE(repeated.ok());
  EXPECT_NE(wire_text(repeated.error()).find("record contains a duplicate field name"),
            std::string::npos);

  // Codes are upper-cased and checked by their parsers.
  EXPECT_EQ(scalar_to_json(expect_read(R"({"type":"isin","value":"us0378331005"})")),
            R"({"type":"isin","value":"US0378331005"})");
  EXPECT_EQ(expect_read(R"({"type":"string","value":{"layout":"utf8","text":"x"}})").tag(),
            ScalarTag::String);
}

TEST(StructuralWireTest, SortedMapsKeepTheEntriesOfTheMapReading) {
  const std::string_view entries =
      R"([[{"type":"string","value":"b"},{"type":"i8","value":2}],[{"type":"string","value":"a"},{"type":"i8","value":1}]])";
  const Scalar map = expect_read(std::string(R"({"type":"map","value":)") + std::string(entries) + "}");
  const Scalar sorted =
      expect_read(std::string(R"({"type":"sorted_map","value":)") + std::string(entries) + "}");
  ASSERT_EQ(map.tag(), ScalarTag::Map);
  ASSERT_EQ(sorted.tag(), ScalarTag::SortedMap);
  ASSERT_EQ(sorted.mapping_entries().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(sorted.mapping_entries()[i], map.mapping_entries()[i]);
  }
  EXPECT_EQ(expect_read(R"({"type":"sorted_map","value":[]})").tag(), ScalarTag::SortedMap);
}

TEST(StructuralWireTest, IntervalRecords) {
  const struct {
    std::string_view document;
    std::optional<Interval> value;
    std::string_view text;
  } cases[] = {
      {R"({"months":0,"days":1,"nanoseconds":2000000,"unit":"day_time"})",
       Interval{0, 1, 2000000, TimeUnit::DayTime}, ""},
      {R"([0,1,2000000,"daytime"])", Interval{0, 1, 2000000, TimeUnit::DayTime}, ""},
      {R"({"unit":"month_day_nano","nanoseconds":-3,"extra":[],"days":2,"months":1})",
       Interval{1, 2, -3, TimeUnit::MonthDayNano}, ""},
      {R"({"months":14,"days":0,"nanoseconds":0,"unit":"year_month"})",
       Interval{14, 0, 0, TimeUnit::YearMonth}, ""},
      {R"({"months":0,"days":1,"nanoseconds":1500000,"unit":"day_time"})", std::nullopt,
       "invalid record value at $: Interval components do not fit the selected layout"},
      {R"({"months":1,"days":0,"nanoseconds":0,"unit":"day_time"})", std::nullopt,
       "invalid record value at $: Interval components do not fit the selected layout"},
      {R"({"months":0,"days":0,"nanoseconds":2147483648000000,"unit":"day_time"})", std::nullopt,
       "invalid record value at $: Interval components do not fit the selected layout"},
      {R"({"months":0,"days":0,"nanoseconds":0,"unit":"second"})", std::nullopt,
       "invalid record value at $: Interval components do not fit the selected layout"},
      {R"({"months":0,"days":1,"nanoseconds":0,"unit":"year_month"})", std::nullopt,
       "invalid record value at $: Interval components do not fit the selected layout"},
      {R"({"days":1,"nanoseconds":0,"unit":"day_time"})", std::nullopt, "missing field `months`"},
      {R"({"months":0,"unit":"day_time"})", std::nullopt, "missing field `days`"},
      {R"({"months":0,"months":0})", std::nullopt, "duplicate field `months`"},
      {R"([0,1,2])", std::nullopt, "invalid length 3, expected struct Wire with 4 elements"},
      {R"([0,1,2,"day_time",5])", std::nullopt,
       "invalid length 5, expected struct Wire with 4 elements"},
      {R"("P1M")", std::nullopt, "invalid type: expected struct Wire, got a string"},
      {R"({"months":0,"days":0,"nanoseconds":0,"unit":6})", std::nullopt,
       "invalid type: expected a temporal unit name, got a number"},
      {R"({"months":2147483648,"days":0,"nanoseconds":0,"unit":"day_time"})", std::nullopt,
       "invalid value: expected a signed 32-bit month count, got 2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const Result<Interval> direct = interval_wire_from_json(c.document);
    const auto tree = read_json_tree(c.document);
    ASSERT_TRUE(tree.ok());
    const Result<Interval> buffered = interval_wire_from_content(*tree);
    if (c.value) {
      ASSERT_TRUE(direct.ok()) << direct.error().message();
      ASSERT_TRUE(buffered.ok()) << buffered.error().message();
      EXPECT_EQ(*direct, *c.value);
      EXPECT_EQ(*buffered, *c.value);
    } else {
      ASSERT_FALSE(direct.ok());
      ASSERT_FALSE(buffered.ok());
      EXPECT_EQ(wire_text(direct.error()), c.text);
      EXPECT_EQ(wire_text(buffered.error()), c.text);
    }
  }
  EXPECT_EQ(expect_read(R"({"type":"interval","value":[1,2,3,"month_day_nano"]})").interval_value(),
            (Interval{1, 2, 3, TimeUnit::MonthDayNano}));
}

TEST(StructuralWireTest, ErrorsNameWhereTheJsonReaderStopped) {
  const struct {
    std::string_view document;
    std::string_view message;
  } cases[] = {
      {"{\"type\":\"i8\",\n  \"value\": 300}",
       "invalid schema JSON: invalid value: expected a signed 8-bit integer, got 300 at line 2 "
       "column 15"},
      {R"({"type":"i8","value":1} x)",
       "invalid schema JSON: expected the end of the document at line 1 column 25"},
      {R"({"type":"i8","value":1)", "invalid schema JSON: expected ',' or '}' at line 1 column 23"},
      {R"({"type":"i8" "value":1})", "invalid schema JSON: expected ',' or '}' at line 1 column 14"},
      {R"({"type":"i8","value":01})",
       "invalid schema JSON: expected ',' or '}' at line 1 column 23"},
      {R"(["i8",])", "invalid schema JSON: expected a value at line 1 column 7"},
      {"", "invalid schema JSON: expected a value, got the end of the document at line 1 column 1"},
      {R"({"type":"str\ing"})", "invalid schema JSON: expected a JSON escape at line 1 column 14"},
      {"{\"type\":\"\xff\"}", "invalid schema JSON: expected UTF-8 in a string at line 1 column 10"},
      {R"({"type":nul})", "invalid schema JSON: expected a value at line 1 column 9"},
      {R"({"type":"date32","value":[0,"ms","NAIVE"]})",
       "invalid schema JSON: invalid record value at $: date32 unit must be day at line 1 column 43"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const Result<Scalar> read = scalar_from_json(c.document);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message(), c.message);
  }
  // Buffered content has no position.
  const auto tree = read_json_tree(R"({"type":"i8","value":300})");
  ASSERT_TRUE(tree.ok());
  const Result<Scalar> read = structural_wire_from_content(*tree);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message(),
            "invalid schema JSON: invalid value: expected a signed 8-bit integer, got 300");
}

TEST(StructuralWireTest, NestingStopsAtTheReadersLimit) {
  // Each level of series adds two levels of JSON: the document and its array.
  const auto nested = [](int levels) {
    std::string document;
    for (int i = 0; i < levels; ++i) document += R"({"type":"serie","value":[)";
    document += R"({"type":"null"})";
    for (int i = 0; i < levels; ++i) document += "]}";
    return document;
  };
  EXPECT_TRUE(scalar_from_json(nested(63)).ok());
  const Result<Scalar> deep = scalar_from_json(nested(64));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(wire_text(deep.error()), "JSON nesting exceeds the reader's limit");
  // Skipped members and buffered payloads count their nesting too.
  const std::string skipped =
      R"({"type":"null","note":)" + std::string(200, '[') + std::string(200, ']') + "}";
  const Result<Scalar> skipped_read = scalar_from_json(skipped);
  ASSERT_FALSE(skipped_read.ok());
  EXPECT_EQ(wire_text(skipped_read.error()), "JSON nesting exceeds the reader's limit");
  const std::string buffered =
      R"({"value":)" + std::string(200, '[') + std::string(200, ']') + R"(,"type":"serie"})";
  const Result<Scalar> buffered_read = scalar_from_json(buffered);
  ASSERT_FALSE(buffered_read.ok());
  EXPECT_EQ(wire_text(buffered_read.error()), "JSON nesting exceeds the reader's limit");
  // A tree built by a caller is held to the same limit.
  JsonNode tree = JsonNode::object({{"type", JsonNode::string("null")}});
  for (int i = 0; i < 100; ++i) {
    tree = JsonNode::object(
        {{"type", JsonNode::string("serie")}, {"value", JsonNode::array({std::move(tree)})}});
  }
  const Result<Scalar> from_tree = structural_wire_from_content(tree);
  ASSERT_FALSE(from_tree.ok());
  EXPECT_EQ(wire_text(from_tree.error()), "JSON nesting exceeds the reader's limit");
}

TEST(StructuralWireTest, ReadFormConvertsOnItsOwn) {
  StructuralWire date{StructuralWireKind::Date32, TemporalPayload(TemporalTriple{3, TimeUnit::Day})};
  const Result<Scalar> day = std::move(date).into_scalar();
  ASSERT_TRUE(day.ok());
  EXPECT_EQ(day->temporal_value().count, 3);
  StructuralWire wide{StructuralWireKind::Time32,
                      TemporalPayload(TemporalTriple{std::int64_t{1} << 40, TimeUnit::Second})};
  const Result<Scalar> refused = std::move(wide).into_scalar();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "invalid record value at $: time32 count does not fit signed 32 bits");
  StructuralWire code{StructuralWireKind::Side, SmallString("buy")};
  const Result<Scalar> side = std::move(code).into_scalar();
  ASSERT_TRUE(side.ok());
  EXPECT_EQ(side->tag(), ScalarTag::Side);

  const Result<StructuralWire> read = read_structural_wire_json(R"({"type":"ccy","value":"EURO"})");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->kind, StructuralWireKind::Ccy);
  EXPECT_EQ(std::get<SmallString>(read->payload), "EURO");
}

}  // namespace
}  // namespace vorthal::scalar_structural_wire_test
