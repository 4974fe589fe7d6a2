#include "core/scalar/scalar_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/decimal/int256.h"
#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"
#include "core/panic.h"
#include "core/temporal/timezone.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"
#include "core/variant/variant.h"
#include "core/version/version_value.h"

namespace vorthal::scalar_scalar_order_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::strong_ordering LT = std::strong_ordering::less;
constexpr std::strong_ordering EQ = std::strong_ordering::equal;
constexpr std::strong_ordering GT = std::strong_ordering::greater;

std::strong_ordering flipped(std::strong_ordering order) {
  return order < 0 ? GT : order > 0 ? LT : EQ;
}

const char* order_name(std::strong_ordering order) {
  return order < 0 ? "less" : order > 0 ? "greater" : "equal";
}

// Keeps every byte it is fed.
class RecordingHasher final : public ByteHasher {
 public:
  void write(std::span<const std::uint8_t> bytes) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

Bytes hash_bytes(const Scalar& value) {
  RecordingHasher hasher;
  value.hash(hasher);
  return hasher.bytes();
}

// A column over scalars held in memory, read one row at a time.
class MemoryColumn final : public SerieColumn {
 public:
  explicit MemoryColumn(std::vector<Scalar> rows)
      : rows_(std::move(rows)), field_("x", DataType(DataTypeTag::Int64), true) {}

  std::size_t len() const override { return rows_.size(); }
  Scalar row(std::size_t index) const override { return rows_.at(index); }
  const Field& declared_field() const override { return field_; }
  std::size_t null_count() const override { return 0; }
  std::shared_ptr<arrow::Array> arrow_array() const override { return nullptr; }
  std::size_t memory_size() const override { return 0; }

 private:
  std::vector<Scalar> rows_;
  Field field_;
};

Scalar column_sequence(std::vector<Scalar> rows) {
  return Scalar::sequence(ScalarTag::LargeSerie,
                          Serie::column(std::make_shared<const MemoryColumn>(std::move(rows))));
}

Scalar text(ScalarTag tag, std::string_view value) { return Scalar::text(tag, SmallString(value)); }

Scalar byte_kind(ScalarTag tag, const Bytes& bytes) {
  return Scalar::byte_string(tag, SmallBytes::inline_bytes(bytes),
                             static_cast<std::uint32_t>(bytes.size()));
}

Scalar geometry(const Bytes& wkb) { return Scalar::geometry(SharedBytes::copy_of(wkb)); }
Scalar geography(const Bytes& wkb) { return Scalar::geography(SharedBytes::copy_of(wkb)); }

Scalar f64_bits(std::uint64_t bits) { return Scalar::f64(std::bit_cast<double>(bits)); }
Scalar f32_bits(std::uint32_t bits) { return Scalar::f32(std::bit_cast<float>(bits)); }

Scalar temporal(ScalarTag tag, std::int64_t count, TimeUnit unit, std::uint32_t zone = ZONE_NAIVE) {
  return Scalar::temporal(tag, count, unit, zone);
}

Scalar mapping(std::vector<std::pair<Scalar, Scalar>> entries) {
  return Scalar::mapping(ScalarTag::Map,
                         std::make_shared<const MappingEntries>(std::move(entries)));
}

Scalar record(std::vector<std::pair<std::string_view, Scalar>> fields) {
  RecordFields stored;
  for (auto& [name, value] : fields) stored.emplace_back(SmallString(name), std::move(value));
  return Scalar::record(std::make_shared<const RecordFields>(std::move(stored)));
}

Scalar url(std::string_view text) {
  auto parsed = Url::parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return Scalar::url(std::make_shared<const Url>(std::move(*parsed)));
}

Scalar urn(std::string_view text) {
  auto uri = Uri::parse(text);
  EXPECT_TRUE(uri.ok()) << text;
  auto parsed = Urn::parse(std::move(*uri));
  EXPECT_TRUE(parsed.ok()) << text;
  return Scalar::urn(std::make_shared<const Urn>(std::move(*parsed)));
}

Scalar mime(std::string_view text) {
  auto parsed = MimeType::from_str(text, "MIME type", 0);
  EXPECT_TRUE(parsed.ok()) << text;
  return Scalar::mime_type(*parsed);
}

Scalar media(std::string_view text) {
  auto parsed = MediaType::from_str(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return Scalar::media_type(std::make_shared<const MediaType>(std::move(*parsed)));
}

Scalar variant(const Bytes& value) {
  static const Bytes METADATA = {0x11, 0x01, 0x00, 0x01, 'a'};
  auto built = variant_value_new(std::span<const std::uint8_t>(METADATA),
                                 std::span<const std::uint8_t>(value));
  EXPECT_TRUE(built.ok());
  return Scalar::variant(*built);
}

std::uint32_t zone(std::string_view name) {
  auto parsed = Timezone::from_str(name);
  EXPECT_TRUE(parsed.ok()) << name;
  return parsed->code();
}

struct OrderCase {
  const char* name;
  Scalar a;
  Scalar b;
  std::strong_ordering expected;
};

// Checks the order both ways and, for equal values, equal hash streams.
void check_order_cases(const std::vector<OrderCase>& cases) {
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(order_name(Scalar::cmp(c.a, c.b)), order_name(c.expected));
    EXPECT_STREQ(order_name(Scalar::cmp(c.b, c.a)), order_name(flipped(c.expected)));
    EXPECT_EQ(c.a == c.b, c.expected == 0);
    if (c.expected == 0) {
      EXPECT_EQ(hash_bytes(c.a), hash_bytes(c.b));
      EXPECT_EQ(ScalarHash{}(c.a), ScalarHash{}(c.b));
    }
  }
}

TEST(ScalarOrderTest, NumbersCompareByValueAcrossWidths) {
  const Int128 i128_min = static_cast<Int128>(static_cast<UInt128>(1) << 127);
  const UInt128 u128_max = ~static_cast<UInt128>(0);
  check_order_cases({
      {"i8 -1 = i128 -1", Scalar::i8(-1), Scalar::i128(-1), EQ},
      {"u8 5 = u64 5", Scalar::u8(5), Scalar::u64(5), EQ},
      {"u64 max > i64 max", Scalar::u64(UINT64_MAX), Scalar::i64(INT64_MAX), GT},
      {"i64 min < u8 0", Scalar::i64(INT64_MIN), Scalar::u8(0), LT},
      {"negatives by reversed magnitude", Scalar::i16(-300), Scalar::i8(-2), LT},
      {"i128 min < i8 min", Scalar::i128(i128_min), Scalar::i8(-128), LT},
      {"u128 max > i128 max", Scalar::u128(u128_max), Scalar::i128(-(i128_min + 1)), GT},
      {"f32 0.5 = f64 0.5", Scalar::f32(0.5f), Scalar::f64(0.5), EQ},
      {"f16 1.0 = f64 1.0", Scalar::f16_bits(0x3C00), Scalar::f64(1.0), EQ},
      {"f64 -0.0 < f64 0.0", Scalar::f64(-0.0), Scalar::f64(0.0), LT},
      {"f16 -0.0 = f64 -0.0", Scalar::f16_bits(0x8000), Scalar::f64(-0.0), EQ},
      {"NaN payloads are equal", f64_bits(0x7FF8000000000001), f64_bits(0xFFF0000000000002), EQ},
      {"f16 NaN = f32 NaN", Scalar::f16_bits(0xFE01), f32_bits(0x7FC00000), EQ},
      {"NaN > +infinity", f64_bits(0xFFF8000000000000),
       Scalar::f64(std::numeric_limits<double>::infinity()), GT},
      {"-infinity < lowest", Scalar::f32(-std::numeric_limits<float>::infinity()),
       Scalar::f64(std::numeric_limits<double>::lowest()), LT},
      {"integer 1 < float 0.5", Scalar::i64(1), Scalar::f64(0.5), LT},
      {"integer max < float -infinity", Scalar::u128(u128_max),
       Scalar::f64(-std::numeric_limits<double>::infinity()), LT},
      {"float 1e300 < decimal 0.01", Scalar::f64(1e300), Scalar::d32(1, 2), LT},
      {"d32 1.50 = d256 1.5", Scalar::d32(150, 2), Scalar::d256(Int256(15), 1), EQ},
      {"zero at scale 5 = zero at scale -3", Scalar::d64(0, 5), Scalar::d128(0, -3), EQ},
      {"1.5 < 2.25", Scalar::d32(15, 1), Scalar::d64(225, 2), LT},
      {"-1.5 > -2.25", Scalar::d32(-15, 1), Scalar::d64(-225, 2), GT},
      {"-0.001 < 0", Scalar::d32(-1, 3), Scalar::d32(0, 0), LT},
      {"500 > 0", Scalar::d32(5, -2), Scalar::d32(0, 0), GT},
      {"scale -100 beyond 256 bits > max at scale 0", Scalar::d256(Int256(1), -100),
       Scalar::d256(Int256::MAX, 0), GT},
      {"negative scale -100 beyond 256 bits < min at scale 0", Scalar::d256(Int256(-1), -100),
       Scalar::d256(Int256::MIN, 0), LT},
      {"scale -128 floor: 10e128 = 100e127", Scalar::d256(Int256(10), -128), Scalar::d32(100, -127),
       EQ},
  });
}

TEST(ScalarOrderTest, TemporalsCompareByFamilyUnitClassCountAndZone) {
  const std::uint32_t utc = ZONE_UTC;
  check_order_cases({
      {"date32 one day = date64 86400000 ms", temporal(ScalarTag::Date32, 1, TimeUnit::Day),
       temporal(ScalarTag::Date64, 86'400'000, TimeUnit::Millisecond), EQ},
      {"time32 s = time64 ns", temporal(ScalarTag::Time32, 2, TimeUnit::Second),
       temporal(ScalarTag::Time64, 2'000'000'000, TimeUnit::Nanosecond), EQ},
      {"datetime us < datetime ms", temporal(ScalarTag::DateTime64, 999, TimeUnit::Microsecond),
       temporal(ScalarTag::DateTime64, 1, TimeUnit::Millisecond), LT},
      {"large day counts do not overflow",
       temporal(ScalarTag::Duration64, INT64_MAX, TimeUnit::Day),
       temporal(ScalarTag::Duration64, INT64_MAX, TimeUnit::Nanosecond), GT},
      {"duration32 one day = duration64 in nanoseconds",
       temporal(ScalarTag::Duration32, 1, TimeUnit::Day),
       temporal(ScalarTag::Duration64, 86'400'000'000'000, TimeUnit::Nanosecond), EQ},
      {"date before datetime whatever the counts",
       temporal(ScalarTag::Date32, INT32_MAX, TimeUnit::Day),
       temporal(ScalarTag::DateTime64, INT64_MIN, TimeUnit::Second), LT},
      {"time before datetime", temporal(ScalarTag::Time32, 5, TimeUnit::Second),
       temporal(ScalarTag::DateTime64, 0, TimeUnit::Second), LT},
      {"datetime before duration", temporal(ScalarTag::DateTime64, 5, TimeUnit::Second),
       temporal(ScalarTag::Duration64, 0, TimeUnit::Second), LT},
      {"zones by name: NAIVE before UTC", temporal(ScalarTag::DateTime64, 0, TimeUnit::Second, utc),
       temporal(ScalarTag::DateTime64, 0, TimeUnit::Second, ZONE_NAIVE), GT},
      {"zones by name, not code: +01:00 before -01:00",
       temporal(ScalarTag::DateTime64, 0, TimeUnit::Second, zone("+01:00")),
       temporal(ScalarTag::DateTime64, 0, TimeUnit::Second, zone("-01:00")), LT},
      {"same zone", temporal(ScalarTag::DateTime64, 7, TimeUnit::Second, zone("Europe/Paris")),
       temporal(ScalarTag::DateTime64, 7000, TimeUnit::Millisecond, zone("Europe/Paris")), EQ},
      {"timezone values by name", Scalar::timezone(zone("Europe/Paris")),
       Scalar::timezone(zone("America/New_York")), GT},
      {"interval months first", Scalar::interval({1, 0, 0, TimeUnit::MonthDayNano}),
       Scalar::interval({0, 400, 0, TimeUnit::MonthDayNano}), GT},
      {"interval layout last", Scalar::interval({1, 2, 3, TimeUnit::YearMonth}),
       Scalar::interval({1, 2, 3, TimeUnit::MonthDayNano}), LT},
      {"interval = itself", Scalar::interval({-1, 2, -3, TimeUnit::DayTime}),
       Scalar::interval({-1, 2, -3, TimeUnit::DayTime}), EQ},
  });
}

TEST(ScalarOrderTest, TextsCodesAndBytesCompareByTheirBytes) {
  check_order_cases({
      {"utf8 abc = large_ascii abc", Scalar::string(SmallString("abc")),
       text(ScalarTag::LargeAscii, "abc"), EQ},
      {"widths play no part", Scalar::text(ScalarTag::FixedUtf8, SmallString("abc"), 8),
       Scalar::text(ScalarTag::SizedCp1252, SmallString("abc"), 3), EQ},
      {"ab < abc", Scalar::string(SmallString("ab")), text(ScalarTag::Utf8View, "abc"), LT},
      {"bytes above 0x7F after ASCII", Scalar::string(SmallString("\xC3\xA9")),
       Scalar::string(SmallString("z")), GT},
      {"long shared texts", Scalar::string(SmallString(std::string(100, 'x') + "a")),
       text(ScalarTag::LargeUtf8, std::string(100, 'x') + "b"), LT},
      {"country before ccy whatever the text", text(ScalarTag::Country, "US"),
       text(ScalarTag::Ccy, "AUD"), LT},
      {"codes of one kind by text", text(ScalarTag::Isin, "US0378331005"),
       text(ScalarTag::Isin, "DE0007164600"), GT},
      {"sides by name: UNKNOWN after BUY", Scalar::side(0), Scalar::side(1), GT},
      {"side = side", Scalar::side(2), Scalar::side(2), EQ},
      {"string before code", Scalar::string(SmallString("zzz")), text(ScalarTag::Country, "AA"),
       LT},
      {"bytes whatever the kinds", byte_kind(ScalarTag::Bytes, {1, 2}),
       byte_kind(ScalarTag::FixedBinary, {1, 2}), EQ},
      {"bytes prefix first", byte_kind(ScalarTag::LargeBinary, {1, 2}),
       byte_kind(ScalarTag::BinaryView, {1, 2, 0}), LT},
      {"bytes unsigned", byte_kind(ScalarTag::Bytes, {0x80}), byte_kind(ScalarTag::Bytes, {0x7F}),
       GT},
      {"string before bytes", Scalar::string(SmallString("\xFF")), byte_kind(ScalarTag::Bytes, {}),
       LT},
      {"geometry = geography with the same WKB", geometry({1, 1, 0, 0, 0}),
       geography({1, 1, 0, 0, 0}), EQ},
      {"WKB prefix first", geography({1, 1}), geometry({1, 1, 0}), LT},
      {"uuid unsigned", Scalar::uuid(static_cast<UInt128>(1) << 127), Scalar::uuid(1), GT},
      {"version minor before patch", Scalar::version(Version{1, 2, 0}),
       Scalar::version(Version{1, 1, 900}), GT},
      {"version = version", Scalar::version(Version{4, 4, 0}), Scalar::version(Version{4, 4, 0}),
       EQ},
      {"mime by text, not table position", mime("application/octet-stream"),
       mime("application/json"), GT},
      {"custom mime by text", mime("application/x-zz"), mime("application/x-aa"), GT},
      {"mime = mime", mime("text/csv"), mime("TEXT/CSV"), EQ},
      {"media without charset first", media("text/plain"), media("text/plain;charset=utf-8"), LT},
      {"media by mime first", media("text/csv;charset=utf-8"), media("text/plain"), LT},
      {"media codings in order", media("text/csv;encodings=gzip,zstd"),
       media("text/csv;encodings=gzip"), GT},
      {"media = media", media("text/csv;encodings=gzip"),
       media("TEXT/CSV;ENCODINGS=application/gzip"), EQ},
      {"url by its own order", url("https://a.example/x"), url("https://a.example/y"), LT},
      {"url = url", url("https://a.example/x?q=1"), url("https://a.example/x?q=1"), EQ},
      {"urn by its own order", urn("urn:isbn:1"), urn("urn:isbn:2"), LT},
      {"url before urn by rank", url("s3://b/k"), urn("urn:ab:c"), LT},
      {"variant by metadata then value", variant({0x0C, 0x01}), variant({0x0C, 0x02}), LT},
      {"variant = variant", variant({0x0C, 0x2A}), variant({0x0C, 0x2A}), EQ},
  });
}

TEST(ScalarOrderTest, ContainersCompareElementByElement) {
  const Scalar one = Scalar::i8(1);
  const Scalar two = Scalar::u64(2);
  check_order_cases({
      {"null = null", Scalar::null(), Scalar(), EQ},
      {"null before false", Scalar::null(), Scalar::boolean(false), LT},
      {"false before true", Scalar::boolean(false), Scalar::boolean(true), LT},
      {"run = column with equal rows", Scalar::sequence_from_rows({one, two}),
       column_sequence({Scalar::i64(1), Scalar::i16(2)}), EQ},
      {"sequence kinds play no part", Scalar::sequence(ScalarTag::SerieView, Serie::run({one})),
       Scalar::sequence(ScalarTag::FixedSizeSerie, Serie::run({Scalar::u8(1)})), EQ},
      {"shorter sequence first", column_sequence({one}), Scalar::sequence_from_rows({one, one}),
       LT},
      {"first differing row decides", Scalar::sequence_from_rows({one, two}),
       column_sequence({two}), LT},
      {"empty sequences", Scalar::sequence_from_rows({}), column_sequence({}), EQ},
      {"mapping entries in order", mapping({{one, two}, {two, one}}),
       mapping({{two, one}, {one, two}}), LT},
      {"mapping key before value", mapping({{one, two}}), mapping({{two, one}}), LT},
      {"mapping by values across widths", mapping({{Scalar::string(SmallString("k")), one}}),
       Scalar::mapping(ScalarTag::SortedMap,
                       std::make_shared<const MappingEntries>(MappingEntries{
                           {text(ScalarTag::LargeUtf8, "k"), Scalar::i128(1)}})),
       EQ},
      {"mapping prefix first", mapping({{one, two}}), mapping({{one, two}, {two, two}}), LT},
      {"records by name then value", record({{"a", two}, {"b", one}}),
       record({{"a", two}, {"c", Scalar::null()}}), LT},
      {"records by value", record({{"a", one}}), record({{"a", two}}), LT},
      {"records across widths", record({{"a", one}, {"b", Scalar::f32(0.5f)}}),
       record({{"a", Scalar::u128(1)}, {"b", Scalar::f64(0.5)}}), EQ},
      {"record prefix first", record({{"a", one}}), record({{"a", one}, {"b", one}}), LT},
      {"sequence before mapping before record", Scalar::sequence_from_rows({two}),
       mapping({}), LT},
      {"mapping before record", mapping({{two, two}}), record({}), LT},
      {"nested values", Scalar::sequence_from_rows({mapping({{one, Scalar::d32(10, 1)}})}),
       column_sequence({mapping({{Scalar::u8(1), Scalar::d256(Int256(1), 0)}})}), EQ},
  });
}

// The families in the order of their value ranks: each value sorts before the
// next.
TEST(ScalarOrderTest, FamiliesOrderByValueRank) {
  const std::vector<Scalar> ranked = {
      Scalar::null(),
      Scalar::boolean(true),
      Scalar::u128(~static_cast<UInt128>(0)),
      f64_bits(0x7FF8000000000000),
      Scalar::d256(Int256::MIN, -128),
      Scalar::string(SmallString("\xF4\x8F\xBF\xBF")),
      byte_kind(ScalarTag::Bytes, {}),
      temporal(ScalarTag::Date64, INT64_MAX, TimeUnit::Millisecond),
      temporal(ScalarTag::Time32, 0, TimeUnit::Second),
      temporal(ScalarTag::DateTime64, 0, TimeUnit::Second),
      temporal(ScalarTag::Duration32, 0, TimeUnit::Second),
      Scalar::sequence_from_rows({}),
      mapping({}),
      record({}),
      geometry({}),
      Scalar::interval({}),
      Scalar::uuid(0),
      text(ScalarTag::Country, "AA"),
      Scalar::version(Version{}),
      url("file:///x"),
      Scalar::timezone(ZONE_NAIVE),
      mime("application/json"),
      media("application/json"),
      urn("urn:ab:c"),
      variant({0x00}),
  };
  for (std::size_t i = 0; i + 1 < ranked.size(); ++i) {
    SCOPED_TRACE(ranked[i].kind_name());
    EXPECT_LT(ranked[i].value_rank(), ranked[i + 1].value_rank());
    EXPECT_EQ(Scalar::cmp(ranked[i], ranked[i + 1]), LT);
    EXPECT_EQ(Scalar::cmp(ranked[i + 1], ranked[i]), GT);
  }
}

TEST(ScalarOrderTest, KeysOfTemporalsAndCodes) {
  const auto key = temporal_key(temporal(ScalarTag::Date32, -2, TimeUnit::Day));
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->unit_class, 0);
  EXPECT_TRUE(key->count == Int128{-2} * 86'400'000'000'000);
  EXPECT_EQ(key->family, 0);
  EXPECT_EQ(key->zone, ZONE_NAIVE);

  const std::uint32_t paris = zone("Europe/Paris");
  const auto zoned = temporal_key(temporal(ScalarTag::DateTime64, -7, TimeUnit::Microsecond, paris));
  ASSERT_TRUE(zoned.has_value());
  EXPECT_EQ(zoned->unit_class, 0);
  EXPECT_TRUE(zoned->count == -7'000);
  EXPECT_EQ(zoned->family, 2);
  EXPECT_EQ(zoned->zone, paris);

  EXPECT_FALSE(temporal_key(Scalar::interval({})).has_value());
  EXPECT_FALSE(temporal_key(Scalar::i64(1)).has_value());

  const CodeKey side = code_key(Scalar::side(1));
  EXPECT_EQ(side.id, DataTypeId(DataTypeId::Side));
  EXPECT_EQ(side.text, "BUY");
  EXPECT_EQ(code_key(text(ScalarTag::Figi, "BBG000BLNNH6")).text, "BBG000BLNNH6");

  try {
    (void)code_key(Scalar::string(SmallString("US")));
    ADD_FAILURE() << "a string has no code key";
  } catch (const Panic& panic) {
    EXPECT_STREQ(panic.what(), "only a code reaches the shared code rank");
  }
}

// Appends the little-endian bytes of a number, zero bytes past its sixteen.
void put_le(Bytes& out, UInt128 value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out.push_back(i < 16 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
  }
}

void put_text(Bytes& out, std::string_view value) {
  out.insert(out.end(), value.begin(), value.end());
  out.push_back(0xFF);
}

TEST(ScalarOrderTest, HashStreamsFollowTheirLayout) {
  struct Case {
    const char* name;
    Scalar value;
    Bytes expected;
  };
  std::vector<Case> cases;
  cases.push_back({"null", Scalar::null(), {0}});
  cases.push_back({"boolean", Scalar::boolean(true), {1, 1}});
  {
    Bytes b = {2, 1};
    put_le(b, 2, 16);
    cases.push_back({"i16 -2", Scalar::i16(-2), b});
  }
  {
    Bytes b = {2, 0};
    put_le(b, (static_cast<UInt128>(1) << 64) + 3, 16);
    cases.push_back({"u128 2^64 + 3", Scalar::u128((static_cast<UInt128>(1) << 64) + 3), b});
  }
  {
    Bytes b = {3};
    put_le(b, 0x3FE0000000000000ULL, 8);
    cases.push_back({"f16 0.5", Scalar::f16_bits(0x3800), b});
  }
  {
    Bytes b = {3};
    put_le(b, 0x7FF8000000000000ULL, 8);
    cases.push_back({"f32 NaN with payload", f32_bits(0xFF800123), b});
  }
  {
    Bytes b = {4};
    put_le(b, 4, 8);
    put_le(b, static_cast<UInt128>(Int128{-15}), 16);
    put_le(b, ~static_cast<UInt128>(0), 16);
    b.push_back(1);
    cases.push_back({"d64 -1.500 normalised to -15 at scale 1", Scalar::d64(-1500, 3), b});
  }
  {
    Bytes b = {4};
    put_le(b, 4, 8);
    put_le(b, 0, 32);
    b.push_back(0);
    cases.push_back({"decimal zero at scale 9", Scalar::d32(0, 9), b});
  }
  {
    Bytes b = {7, 0};
    put_le(b, static_cast<UInt128>(Int128{86'400'000'000'000}), 16);
    put_le(b, ZONE_NAIVE, 4);
    cases.push_back({"date32 one day", temporal(ScalarTag::Date32, 1, TimeUnit::Day), b});
  }
  {
    Bytes b = {9, 0};
    put_le(b, static_cast<UInt128>(Int128{-5'000'000}), 16);
    put_le(b, zone("Europe/Paris"), 4);
    cases.push_back({"datetime64 with its zone",
                     temporal(ScalarTag::DateTime64, -5, TimeUnit::Millisecond,
                              zone("Europe/Paris")),
                     b});
  }
  {
    Bytes b = {10, 0};
    put_le(b, static_cast<UInt128>(Int128{-5'000'000'000}), 16);
    put_le(b, ZONE_NAIVE, 4);
    cases.push_back({"duration in seconds", temporal(ScalarTag::Duration64, -5, TimeUnit::Second), b});
  }
  {
    Bytes b = {16};
    put_le(b, 7, 8);
    put_le(b, static_cast<std::uint32_t>(-1), 4);
    put_le(b, 2, 4);
    put_le(b, 3, 8);
    put_le(b, static_cast<std::uint8_t>(TimeUnit::DayTime), 8);
    cases.push_back({"interval", Scalar::interval({-1, 2, 3, TimeUnit::DayTime}), b});
  }
  {
    Bytes b = {5};
    put_text(b, "ab");
    cases.push_back({"string", text(ScalarTag::LargeCp1252, "ab"), b});
  }
  {
    Bytes b = {18, DataTypeId::Side};
    put_text(b, "SELL");
    cases.push_back({"side", Scalar::side(2), b});
  }
  {
    Bytes b = {18, DataTypeId::Ccy};
    put_text(b, "EUR");
    cases.push_back({"ccy", text(ScalarTag::Ccy, "EUR"), b});
  }
  {
    Bytes b = {17};
    put_le(b, 0x0102, 16);
    cases.push_back({"uuid", Scalar::uuid(0x0102), b});
  }
  cases.push_back({"version", Scalar::version(Version{1, 2, 0x0304}), {19, 1, 2, 4, 3}});
  {
    Bytes b = {21};
    put_le(b, ZONE_UTC, 4);
    cases.push_back({"timezone", Scalar::timezone(ZONE_UTC), b});
  }
  {
    Bytes b = {22};
    put_text(b, "application/json");
    cases.push_back({"mimetype", mime("application/json"), b});
  }
  {
    Bytes b = {23};
    put_text(b, "text/csv");
    b.push_back(0);  // utf-8
    put_le(b, 2, 8);
    put_text(b, "application/gzip");
    put_text(b, "application/zstd");
    cases.push_back({"mediatype", media("text/csv;charset=utf-8;encodings=gzip,zstd"), b});
  }
  {
    Bytes b = {23};
    put_text(b, "text/csv");
    b.push_back(0xFF);
    put_le(b, 0, 8);
    cases.push_back({"mediatype without charset and codings", media("text/csv"), b});
  }
  {
    Bytes b = {6};
    put_le(b, 2, 8);
    b.insert(b.end(), {7, 8});
    cases.push_back({"bytes", byte_kind(ScalarTag::SizedBinary, {7, 8}), b});
  }
  {
    Bytes b = {14};
    put_le(b, 3, 8);
    b.insert(b.end(), {1, 2, 3});
    cases.push_back({"geography", geography({1, 2, 3}), b});
  }
  {
    Bytes b = {11};
    put_le(b, 0, 8);
    put_le(b, 3, 8);
    b.insert(b.end(), {0, 1, 1, 3});
    put_le(b, 0x3FF0000000000000ULL, 8);
    cases.push_back({"sequence",
                     column_sequence({Scalar::null(), Scalar::boolean(true), Scalar::f64(1.0)}),
                     b});
  }
  {
    Bytes b = {12};
    put_le(b, 1, 8);
    put_le(b, 1, 8);
    b.push_back(5);
    put_text(b, "k");
    b.insert(b.end(), {1, 0});
    cases.push_back(
        {"mapping", mapping({{Scalar::string(SmallString("k")), Scalar::boolean(false)}}), b});
  }
  {
    Bytes b = {13};
    put_le(b, 2, 8);
    put_le(b, 2, 8);
    put_text(b, "a");
    b.push_back(0);
    put_text(b, "b");
    b.insert(b.end(), {1, 1});
    cases.push_back({"record", record({{"a", Scalar::null()}, {"b", Scalar::boolean(true)}}), b});
  }
  {
    Bytes b = {26};
    put_le(b, 3, 8);
    put_le(b, 5, 8);
    b.insert(b.end(), {0x11, 0x01, 0x00, 0x01, 'a'});
    put_le(b, 2, 8);
    b.insert(b.end(), {0x0C, 0x2A});
    cases.push_back({"variant", variant({0x0C, 0x2A}), b});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hash_bytes(c.value), c.expected);
  }
}

TEST(ScalarOrderTest, UrlAndUrnHashesAreThoseOfTheirUris) {
  const Scalar value = url("https://a.example:8080/p?q=1#f");
  Bytes expected = {20};
  value.url_value().hash([&expected](std::string_view bytes) {
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  });
  EXPECT_EQ(hash_bytes(value), expected);
  EXPECT_GT(expected.size(), 1u);

  const Scalar name = urn("urn:isbn:0451450523");
  Bytes expected_urn = {25};
  name.urn_value().hash([&expected_urn](std::string_view bytes) {
    expected_urn.insert(expected_urn.end(), bytes.begin(), bytes.end());
  });
  EXPECT_EQ(hash_bytes(name), expected_urn);
}

TEST(ScalarOrderTest, SerieOrderAndHash) {
  const Serie run = Serie::run({Scalar::i8(1), Scalar::string(SmallString("x"))});
  const Serie column = Serie::column(std::make_shared<const MemoryColumn>(
      std::vector<Scalar>{Scalar::u64(1), text(ScalarTag::Ascii, "x")}));
  const Serie longer =
      Serie::run({Scalar::i8(1), Scalar::string(SmallString("x")), Scalar::null()});
  const Serie greater = Serie::column(
      std::make_shared<const MemoryColumn>(std::vector<Scalar>{Scalar::i8(2)}));

  EXPECT_EQ(serie_cmp(run, column), EQ);
  EXPECT_EQ(serie_cmp(column, column), EQ);
  EXPECT_EQ(serie_cmp(run, longer), LT);
  EXPECT_EQ(serie_cmp(longer, column), GT);
  EXPECT_EQ(serie_cmp(longer, greater), LT);
  EXPECT_EQ(serie_cmp(Serie(), Serie::run({Scalar::null()})), LT);

  RecordingHasher from_run;
  serie_hash(run, from_run);
  RecordingHasher from_column;
  serie_hash(column, from_column);
  EXPECT_EQ(from_run.bytes(), from_column.bytes());
  Bytes expected;
  put_le(expected, 2, 8);
  for (const Scalar& value : run.run_values()) {
    const Bytes row = hash_bytes(value);
    expected.insert(expected.end(), row.begin(), row.end());
  }
  EXPECT_EQ(from_run.bytes(), expected);
}

TEST(ScalarOrderTest, ScalarHashServesHashedSets) {
  std::unordered_set<Scalar, ScalarHash> set;
  set.insert(Scalar::i8(5));
  set.insert(Scalar::u64(5));
  set.insert(Scalar::i128(5));
  set.insert(Scalar::f64(5.0));
  set.insert(Scalar::d32(50, 1));
  set.insert(Scalar::d256(Int256(5), 0));
  set.insert(Scalar::string(SmallString("5")));
  set.insert(text(ScalarTag::LargeUtf8View, "5"));
  set.insert(f64_bits(0x7FF8000000000000));
  set.insert(f64_bits(0xFFF0000000000001));
  // One integer, one float, one decimal, one text and one NaN.
  EXPECT_EQ(set.size(), 5u);
  EXPECT_TRUE(set.contains(Scalar::u16(5)));
  EXPECT_TRUE(set.contains(Scalar::f16_bits(0x4500)));  // 5.0
  EXPECT_FALSE(set.contains(Scalar::i8(6)));

  // The hash is the same for one value within a process, and spreads values.
  std::unordered_set<std::size_t> hashes;
  for (int i = 0; i < 1000; ++i) hashes.insert(ScalarHash{}(Scalar::i32(i)));
  EXPECT_EQ(hashes.size(), 1000u);
  EXPECT_EQ(ScalarHash{}(Scalar::i32(7)), ScalarHash{}(Scalar::u8(7)));
}

// ---------------------------------------------------------------------------
// Randomised: numbers of every width against an exact model.

using BigInt = boost::multiprecision::cpp_int;

// What a sampled number is, for the model: its family and exact value.
struct NumberModel {
  int family = 0;      // 0 integer, 1 float, 2 decimal
  BigInt integer;      // integer value, or decimal coefficient
  int scale = 0;       // decimal scale
  double real = 0.0;   // float value, NaN made the one quiet NaN
};

struct Sample {
  Scalar value;
  NumberModel model;
};

BigInt pow10_big(int exponent) {
  BigInt out = 1;
  for (int i = 0; i < exponent; ++i) out *= 10;
  return out;
}

UInt128 low_128(const BigInt& magnitude) {
  const BigInt mask = (BigInt(1) << 64) - 1;
  return (static_cast<UInt128>(static_cast<std::uint64_t>((magnitude >> 64) & mask)) << 64) |
         static_cast<std::uint64_t>(magnitude & mask);
}

Int256 to_int256(const BigInt& value) {
  BigInt bits = value < 0 ? (BigInt(1) << 256) + value : value;
  const BigInt mask = (BigInt(1) << 64) - 1;
  Int256::Limbs limbs;
  for (std::size_t i = 0; i < 4; ++i) {
    limbs[i] = static_cast<std::uint64_t>(bits & mask);
    bits >>= 64;
  }
  return Int256::from_limbs(limbs);
}

bool fits(const BigInt& value, int bits, bool is_signed) {
  if (is_signed) return value >= -(BigInt(1) << (bits - 1)) && value < (BigInt(1) << (bits - 1));
  return value >= 0 && value < (BigInt(1) << bits);
}

Scalar integer_of_width(const BigInt& value, int choice) {
  const UInt128 magnitude = low_128(value < 0 ? BigInt(-value) : value);
  const UInt128 bits = value < 0 ? UInt128{0} - magnitude : magnitude;
  switch (choice) {
    case 0: return Scalar::i8(static_cast<std::int8_t>(bits));
    case 1: return Scalar::i16(static_cast<std::int16_t>(bits));
    case 2: return Scalar::i32(static_cast<std::int32_t>(bits));
    case 3: return Scalar::i64(static_cast<std::int64_t>(bits));
    case 4: return Scalar::i128(static_cast<Int128>(bits));
    case 5: return Scalar::u8(static_cast<std::uint8_t>(bits));
    case 6: return Scalar::u16(static_cast<std::uint16_t>(bits));
    case 7: return Scalar::u32(static_cast<std::uint32_t>(bits));
    case 8: return Scalar::u64(static_cast<std::uint64_t>(bits));
    default: return Scalar::u128(bits);
  }
}

// A random width among those that hold the value.
Scalar random_integer_width(const BigInt& value, std::mt19937_64& random) {
  static constexpr int WIDTH_BITS[] = {8, 16, 32, 64, 128, 8, 16, 32, 64, 128};
  std::vector<int> choices;
  for (int choice = 0; choice < 10; ++choice) {
    if (fits(value, WIDTH_BITS[choice], choice < 5)) choices.push_back(choice);
  }
  return integer_of_width(value, choices[random() % choices.size()]);
}

Scalar random_decimal_width(const BigInt& coefficient, int scale, std::mt19937_64& random) {
  std::vector<int> choices;
  if (fits(coefficient, 32, true)) choices.push_back(0);
  if (fits(coefficient, 64, true)) choices.push_back(1);
  if (fits(coefficient, 128, true)) choices.push_back(2);
  choices.push_back(3);
  const auto s = static_cast<std::int8_t>(scale);
  const UInt128 magnitude = low_128(coefficient < 0 ? BigInt(-coefficient) : coefficient);
  const auto narrow = static_cast<Int128>(coefficient < 0 ? UInt128{0} - magnitude : magnitude);
  switch (choices[random() % choices.size()]) {
    case 0: return Scalar::d32(static_cast<std::int32_t>(narrow), s);
    case 1: return Scalar::d64(static_cast<std::int64_t>(narrow), s);
    case 2: return Scalar::d128(narrow, s);
    default: return Scalar::d256(to_int256(coefficient), s);
  }
}

double canonical_real(double value) {
  return std::isnan(value) ? std::bit_cast<double>(std::uint64_t{0x7FF8000000000000}) : value;
}

std::vector<Sample> random_numbers(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  const std::vector<BigInt> integer_pool = {
      0, 1, -1, 2, 5, 10, 100, 127, -128, 128, -129, 255, 256, 32767, -32768, 65535, 65536,
      (BigInt(1) << 31) - 1, -(BigInt(1) << 31), (BigInt(1) << 32) - 1, (BigInt(1) << 63) - 1,
      -(BigInt(1) << 63), (BigInt(1) << 64) - 1, BigInt(1) << 64, (BigInt(1) << 127) - 1,
      -(BigInt(1) << 127), (BigInt(1) << 128) - 1};
  // binary16 patterns: zeros, 0.5, 1, -1, 65504, the smallest subnormal,
  // infinities and NaNs with different payloads and signs.
  const std::vector<std::uint16_t> half_pool = {0x0000, 0x8000, 0x3800, 0x3C00, 0xBC00, 0x7BFF,
                                                0x0001, 0x8001, 0x7C00, 0xFC00, 0x7E00, 0x7C01,
                                                0xFE55, 0x7FFF};
  const std::vector<std::uint64_t> double_nans = {0x7FF8000000000000, 0x7FF0000000000001,
                                                  0xFFF8000000000000, 0x7FFFFFFFFFFFFFFF,
                                                  0xFFF0000000000ABC};
  const std::vector<BigInt> coefficient_pool = {
      0, 1, -1, 15, -15, 7, 123456789, -(BigInt(1) << 31), (BigInt(1) << 63) - 1,
      (BigInt(1) << 127) - 1};

  std::vector<Sample> samples;
  samples.reserve(count + 8);
  while (samples.size() < count) {
    Sample sample;
    switch (random() % 3) {
      case 0: {
        BigInt value;
        if (random() % 3 == 0) {
          value = BigInt(static_cast<std::int64_t>(random())) >> (random() % 64);
        } else {
          value = integer_pool[random() % integer_pool.size()];
        }
        sample = {random_integer_width(value, random), {0, value, 0, 0.0}};
        break;
      }
      case 1: {
        double real = 0.0;
        Scalar value;
        const auto pick = random() % 4;
        if (pick == 0) {
          const std::uint16_t bits = half_pool[random() % half_pool.size()];
          const float widened = f16_to_f32(bits);
          // The same value at a random width.
          switch (random() % 3) {
            case 0: value = Scalar::f16_bits(bits); break;
            case 1: value = Scalar::f32(widened); break;
            default: value = Scalar::f64(static_cast<double>(widened)); break;
          }
          real = static_cast<double>(widened);
        } else if (pick == 1) {
          const std::uint64_t bits = double_nans[random() % double_nans.size()];
          value = f64_bits(bits);
          real = std::bit_cast<double>(bits);
        } else {
          const float f =
              static_cast<float>(static_cast<std::int32_t>(random() % 2001) - 1000) / 8.0f;
          value = random() % 2 == 0 ? Scalar::f32(f) : Scalar::f64(static_cast<double>(f));
          real = f;
        }
        sample = {value, {1, 0, 0, canonical_real(real)}};
        break;
      }
      default: {
        // The same value at several scales: coefficient × 10^k at scale + k.
        const BigInt base = coefficient_pool[random() % coefficient_pool.size()];
        const int scale = static_cast<int>(random() % 16) - 5;
        BigInt coefficient = base;
        int stored_scale = scale;
        for (int k = static_cast<int>(random() % 6); k > 0; --k) {
          if (!fits(coefficient * 10, 256, true)) break;
          coefficient *= 10;
          ++stored_scale;
        }
        sample = {random_decimal_width(coefficient, stored_scale, random),
                  {2, coefficient, stored_scale, 0.0}};
        break;
      }
    }
    samples.push_back(std::move(sample));
  }
  // Extremes of the decimal range and of normalisation.
  const auto extreme = [&samples](const BigInt& coefficient, int scale) {
    samples.push_back({Scalar::d256(to_int256(coefficient), static_cast<std::int8_t>(scale)),
                       {2, coefficient, scale, 0.0}});
  };
  const BigInt max256 = (BigInt(1) << 255) - 1;
  extreme(max256, 0);
  extreme(-max256 - 1, 0);
  extreme(1, -100);
  extreme(-1, -100);
  extreme(10, -128);
  extreme(100, -127);
  extreme(pow10_big(76), -128);
  extreme(pow10_big(75), 127);
  extreme(-pow10_big(76), 127);
  return samples;
}

// The exact order of two sampled numbers.
std::strong_ordering model_order(const NumberModel& a, const NumberModel& b) {
  if (a.family != b.family) return a.family <=> b.family;
  switch (a.family) {
    case 0:
      return a.integer < b.integer ? LT : a.integer > b.integer ? GT : EQ;
    case 1: {
      // IEEE 754 total order; every NaN was made the one quiet NaN.
      const std::strong_ordering order = std::strong_order(a.real, b.real);
      return order < 0 ? LT : order > 0 ? GT : EQ;
    }
    default: {
      const int common = std::max(a.scale, b.scale);
      const BigInt x = a.integer * pow10_big(common - a.scale);
      const BigInt y = b.integer * pow10_big(common - b.scale);
      return x < y ? LT : x > y ? GT : EQ;
    }
  }
}

TEST(ScalarOrderTest, RandomNumbersOrderExactlyAndHashByValue) {
  const std::vector<Sample> samples = random_numbers(360, 0x5EED0F0A11CE5ULL);
  std::vector<Bytes> hashes;
  hashes.reserve(samples.size());
  for (const Sample& sample : samples) hashes.push_back(hash_bytes(sample.value));

  std::size_t equal_pairs = 0;
  std::size_t failures = 0;
  for (std::size_t i = 0; i < samples.size() && failures < 10; ++i) {
    for (std::size_t j = 0; j < samples.size() && failures < 10; ++j) {
      const std::strong_ordering order = Scalar::cmp(samples[i].value, samples[j].value);
      const std::strong_ordering expected = model_order(samples[i].model, samples[j].model);
      const std::strong_ordering back = Scalar::cmp(samples[j].value, samples[i].value);
      const bool same_hash = hashes[i] == hashes[j];
      if (order != expected || back != flipped(order) || same_hash != (order == 0)) {
        ++failures;
        ADD_FAILURE() << samples[i].value.kind_name() << " #" << i << " vs "
                      << samples[j].value.kind_name() << " #" << j << ": cmp "
                      << order_name(order) << ", expected " << order_name(expected)
                      << ", reversed " << order_name(back) << ", equal hashes " << same_hash;
      }
      if (i != j && order == 0) ++equal_pairs;
    }
  }
  // The sample holds many equal values of different widths and scales.
  EXPECT_GT(equal_pairs, 1000u);
}

// ---------------------------------------------------------------------------
// Randomised: the laws of the order over values of every family.

// The same value held another way: another width, unit, layout, kind of the
// family or storage of a sequence. Nested values are restated inside.
Scalar order_law_restated(const Scalar& value) {
  const ScalarTag tag = value.tag();
  if (is_integer_tag(tag)) {
    const UInt128 magnitude = value.integer_magnitude();
    if (value.integer_is_negative()) return Scalar::i128(static_cast<Int128>(UInt128{0} - magnitude));
    return Scalar::u128(magnitude);
  }
  if (is_string_tag(tag)) return text(ScalarTag::LargeUtf8View, value.small_text().view());
  if (is_byte_tag(tag)) {
    return Scalar::byte_string(ScalarTag::LargeBinary, SmallBytes::inline_bytes(*value.as_bytes()));
  }
  if (is_sequence_tag(tag)) {
    std::vector<Scalar> rows;
    for (const Scalar& row : value.serie().rows()) rows.push_back(order_law_restated(row));
    if (value.serie().is_run()) return column_sequence(std::move(rows));
    return Scalar::sequence(ScalarTag::SerieView, Serie::run(std::move(rows)));
  }
  if (is_mapping_tag(tag)) {
    MappingEntries entries;
    for (const auto& [key, item] : value.mapping_entries()) {
      entries.emplace_back(order_law_restated(key), order_law_restated(item));
    }
    return Scalar::mapping(tag == ScalarTag::Map ? ScalarTag::SortedMap : ScalarTag::Map,
                           std::make_shared<const MappingEntries>(std::move(entries)));
  }
  switch (tag) {
    case ScalarTag::F16:
      return Scalar::f32(f16_to_f32(value.f16_bits_value()));
    case ScalarTag::F32:
      return Scalar::f64(static_cast<double>(value.f32_value()));
    case ScalarTag::D32:
    case ScalarTag::D64:
    case ScalarTag::D128:
    case ScalarTag::D256: {
      const auto tenfold = value.decimal_coefficient().mul_by_ten();
      if (!tenfold || value.decimal_scale() == 127) return value;
      return Scalar::d256(*tenfold, static_cast<std::int8_t>(value.decimal_scale() + 1));
    }
    case ScalarTag::Date32:
      return temporal(ScalarTag::Date64, value.temporal_value().count * 86'400'000,
                      TimeUnit::Millisecond);
    case ScalarTag::Time32: {
      const TemporalValue t = value.temporal_value();
      return temporal(ScalarTag::Time64, t.count * (t.unit == TimeUnit::Second ? 1'000'000 : 1'000),
                      TimeUnit::Microsecond);
    }
    case ScalarTag::DateTime64: {
      const TemporalValue t = value.temporal_value();
      if (t.unit != TimeUnit::Second) return value;
      return temporal(ScalarTag::DateTime64, t.count * 1'000, TimeUnit::Millisecond, t.zone);
    }
    case ScalarTag::Duration32: {
      const TemporalValue t = value.temporal_value();
      if (t.unit != TimeUnit::Second) return value;
      return temporal(ScalarTag::Duration64, t.count * 1'000'000'000, TimeUnit::Nanosecond);
    }
    case ScalarTag::Geometry:
      return Scalar::geography(SharedBytes::copy_of(*value.as_bytes()));
    case ScalarTag::Geography:
      return Scalar::geometry(SharedBytes::copy_of(*value.as_bytes()));
    case ScalarTag::Struct: {
      RecordFields fields;
      for (const auto& [name, item] : value.record_fields()) fields.emplace_back(name, order_law_restated(item));
      return Scalar::record(std::make_shared<const RecordFields>(std::move(fields)));
    }
    default:
      return value;
  }
}

// A small set of values of every family, with near and equal neighbours.
std::vector<Scalar> order_law_leaves() {
  const std::uint32_t paris = zone("Europe/Paris");
  const std::uint32_t plus_one = zone("+01:00");
  const std::uint32_t minus_one = zone("-01:00");
  const std::uint32_t registered = zone("Test/Order_Laws");
  return {
      Scalar::null(), Scalar::boolean(false), Scalar::boolean(true),
      Scalar::i8(-1), Scalar::u8(0), Scalar::i64(1), Scalar::u64(UINT64_MAX),
      Scalar::i128(static_cast<Int128>(static_cast<UInt128>(1) << 127)),
      Scalar::f16_bits(0x8000), Scalar::f32(0.0f), Scalar::f64(0.5), Scalar::f16_bits(0x7E01),
      f64_bits(0xFFF0000000000001), Scalar::f64(-std::numeric_limits<double>::infinity()),
      Scalar::d32(150, 2), Scalar::d64(15, 1), Scalar::d128(0, -3), Scalar::d32(-1, 3),
      Scalar::d256(Int256(1), -100), Scalar::d256(Int256::MIN, 0),
      Scalar::string(SmallString("")), Scalar::string(SmallString("ab")),
      text(ScalarTag::FixedAscii, "abc"), Scalar::string(SmallString("\xC3\xA9")),
      byte_kind(ScalarTag::Bytes, {}), byte_kind(ScalarTag::FixedBinary, {1, 2}),
      byte_kind(ScalarTag::BinaryView, {0x80}),
      temporal(ScalarTag::Date32, 1, TimeUnit::Day), temporal(ScalarTag::Date32, -1, TimeUnit::Day),
      temporal(ScalarTag::Date64, 86'400'000, TimeUnit::Millisecond),
      temporal(ScalarTag::Time32, 2, TimeUnit::Second),
      temporal(ScalarTag::Time32, 2'000, TimeUnit::Millisecond),
      temporal(ScalarTag::Time64, 1, TimeUnit::Nanosecond),
      temporal(ScalarTag::DateTime64, 0, TimeUnit::Second),
      temporal(ScalarTag::DateTime64, 0, TimeUnit::Second, ZONE_UTC),
      // The table's own UTC row, the zero offset, and zones whose names and
      // codes order differently.
      temporal(ScalarTag::DateTime64, 0, TimeUnit::Second, 2954),
      temporal(ScalarTag::DateTime64, 0, TimeUnit::Nanosecond, Timezone::ZERO_OFFSET),
      temporal(ScalarTag::DateTime64, 7, TimeUnit::Second, paris),
      temporal(ScalarTag::DateTime64, 7'000, TimeUnit::Millisecond, paris),
      temporal(ScalarTag::DateTime64, -1, TimeUnit::Microsecond, plus_one),
      temporal(ScalarTag::DateTime64, -1, TimeUnit::Microsecond, minus_one),
      temporal(ScalarTag::DateTime64, 0, TimeUnit::Second, registered),
      temporal(ScalarTag::Duration32, 1, TimeUnit::Day),
      temporal(ScalarTag::Duration32, 86'400, TimeUnit::Second),
      temporal(ScalarTag::Duration64, INT64_MAX, TimeUnit::Nanosecond),
      Scalar::interval({1, 0, 0, TimeUnit::YearMonth}), Scalar::interval({1, 0, 0, TimeUnit::MonthDayNano}),
      Scalar::interval({0, 2, 3'000'000, TimeUnit::DayTime}),
      Scalar::uuid(1), Scalar::uuid(static_cast<UInt128>(1) << 127),
      text(ScalarTag::Country, "US"), text(ScalarTag::Ccy, "AUD"), text(ScalarTag::Ccy, "USD"),
      Scalar::side(0), Scalar::side(1), text(ScalarTag::Isin, "US0378331005"),
      text(ScalarTag::Figi, "BBG000BLNNH6"),
      Scalar::version(Version{1, 2, 0}), Scalar::version(Version{1, 1, 900}),
      url("https://a.example/x"), url("s3://b/k"), urn("urn:isbn:1"),
      Scalar::timezone(ZONE_UTC), Scalar::timezone(2954), Scalar::timezone(ZONE_NAIVE),
      Scalar::timezone(paris), Scalar::timezone(registered),
      mime("application/json"), mime("TEXT/CSV"), media("text/csv;charset=utf-8"), media("text/plain"),
      geometry({1, 1, 0}), geography({1, 1}),
      variant({0x0C, 0x01}), variant({0x0C, 0x02}),
  };
}

// Values nested up to three levels deep, their parts drawn from the leaves and
// from one another.
std::vector<Scalar> order_law_values(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<Scalar> values = order_law_leaves();
  const std::size_t leaves = values.size();
  const auto pick = [&]() -> const Scalar& { return values[random() % values.size()]; };
  const auto pick_leaf = [&]() -> const Scalar& { return values[random() % leaves]; };
  for (int i = 0; i < 45; ++i) {
    const std::size_t parts = random() % 3;
    switch (random() % 3) {
      case 0: {
        std::vector<Scalar> rows;
        for (std::size_t k = 0; k < parts; ++k) rows.push_back(pick());
        values.push_back(Scalar::sequence_from_rows(std::move(rows)));
        break;
      }
      case 1: {
        MappingEntries entries;
        for (std::size_t k = 0; k < parts; ++k) entries.emplace_back(pick_leaf(), pick());
        values.push_back(mapping(std::move(entries)));
        break;
      }
      default: {
        // Distinct names in byte order.
        static constexpr std::string_view NAMES[] = {"a", "ab", "b"};
        std::vector<std::pair<std::string_view, Scalar>> fields;
        for (std::size_t k = 0; k < 3; ++k) {
          if (random() % 2 == 0) fields.emplace_back(NAMES[k], pick());
        }
        values.push_back(record(std::move(fields)));
        break;
      }
    }
  }
  // Each value beside the same value held another way.
  const std::size_t count = values.size();
  for (std::size_t i = 0; i < count; ++i) values.push_back(order_law_restated(values[i]));
  return values;
}

TEST(ScalarOrderTest, OrderLawsHoldAcrossFamilies) {
  const std::vector<Scalar> values = order_law_values(0x1A75);
  const std::size_t n = values.size();
  std::vector<Bytes> hashes;
  std::vector<std::size_t> keyed;
  for (const Scalar& value : values) {
    hashes.push_back(hash_bytes(value));
    keyed.push_back(ScalarHash{}(value));
  }
  // order[i * n + j] is cmp(values[i], values[j]) as -1, 0 or 1.
  std::vector<signed char> order(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const std::strong_ordering c = Scalar::cmp(values[i], values[j]);
      order[i * n + j] = static_cast<signed char>(c < 0 ? -1 : c > 0 ? 1 : 0);
    }
  }
  const auto show = [&values](std::size_t i) {
    return std::to_string(i) + " " + values[i].debug_text();
  };
  std::size_t failures = 0;
  std::size_t equal_pairs = 0;
  for (std::size_t i = 0; i < n && failures < 10; ++i) {
    for (std::size_t j = 0; j < n && failures < 10; ++j) {
      const signed char ij = order[i * n + j];
      // Antisymmetry, and equal values feed a hasher alike.
      if (ij != -order[j * n + i] || (i == j && ij != 0)) {
        ++failures;
        ADD_FAILURE() << "not antisymmetric: " << show(i) << " vs " << show(j);
      }
      if (ij == 0 && (hashes[i] != hashes[j] || keyed[i] != keyed[j])) {
        ++failures;
        ADD_FAILURE() << "equal with other hashes: " << show(i) << " vs " << show(j);
      }
      if (ij == 0 && i != j) ++equal_pairs;
      if (ij > 0) continue;
      // Transitivity: i <= j and j <= k give i <= k, equal only when both are.
      for (std::size_t k = 0; k < n && failures < 10; ++k) {
        const signed char jk = order[j * n + k];
        if (jk > 0) continue;
        const signed char ik = order[i * n + k];
        if (ik != (ij == 0 && jk == 0 ? 0 : -1)) {
          ++failures;
          ADD_FAILURE() << "not transitive: " << show(i) << " , " << show(j) << " , " << show(k);
        }
      }
    }
  }
  // Each value meets at least its restated self.
  EXPECT_GE(equal_pairs, n);
}

}  // namespace
}  // namespace vorthal::scalar_scalar_order_test
