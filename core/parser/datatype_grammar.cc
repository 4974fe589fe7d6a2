// The datatype production: DataType::from_str, the names of the parameter-free
// and temporal datatypes, the nested and other names, the named datatypes of
// the FIX vocabulary, quoted datatypes and "[]" suffixes.
#include <array>
#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/datatype/string_leaf.h"
#include "core/datatype/string_parameters.h"
#include "core/error.h"
#include "core/parser/datatype_parser.h"
#include "core/parser/datatype_tokens.h"
#include "core/string/fold.h"
#include "core/temporal/timezone.h"

namespace vorthal {
namespace {

using Tag = DataTypeTag;

// What a name of the datatype production reads after it.
enum class GrammarName : std::uint8_t {
  Plain,           // the parameter-free variant of `tag`
  Float64,         // float64, then an optional word precision
  Time,            // the time form
  Time32,          // a temporal unit argument, then the time32 unit check
  Time64,          // a temporal unit argument, then the time64 unit check
  Duration32,      // a temporal unit argument
  Duration64,      // a temporal unit argument
  Timestamp,       // the timestamp form, given the folded name
  Interval,        // the interval unit
  Variant,         // the union form when an opener follows, else variant
  SerieLayout,     // the serie form of `tag`
  FixedSizeSerie,  // the fixed-size serie form
  Struct,          // the struct form
  Union,           // the union form, given the folded name
  RunEnd,          // the run-end form
  Dictionary,      // the dictionary form
  Map,             // the map form
  Geometry,        // the geospatial parameters of a geometry
  Geography,       // the geospatial parameters of a geography
  Decimal,         // decimal parameters; the width from the precision
  DecimalOfWidth,  // decimal parameters for the decimal `tag`
};

struct GrammarNameEntry {
  std::string_view folded;
  GrammarName name;
  Tag tag = Tag::Null;
  std::uint8_t default_precision = 0;
};

// The primitive and temporal names, then the nested and other names; no
// folded spelling occurs twice, so one table serves both lookups.
constexpr GrammarNameEntry GRAMMAR_NAMES[] = {
    {"null", GrammarName::Plain, Tag::Null},
    {"void", GrammarName::Plain, Tag::Null},
    {"bool", GrammarName::Plain, Tag::Boolean},
    {"boolean", GrammarName::Plain, Tag::Boolean},
    {"int8", GrammarName::Plain, Tag::Int8},
    {"byte", GrammarName::Plain, Tag::Int8},
    {"tinyint", GrammarName::Plain, Tag::Int8},
    {"int16", GrammarName::Plain, Tag::Int16},
    {"short", GrammarName::Plain, Tag::Int16},
    {"smallint", GrammarName::Plain, Tag::Int16},
    {"int", GrammarName::Plain, Tag::Int32},
    {"int32", GrammarName::Plain, Tag::Int32},
    {"integer", GrammarName::Plain, Tag::Int32},
    {"int64", GrammarName::Plain, Tag::Int64},
    {"long", GrammarName::Plain, Tag::Int64},
    {"bigint", GrammarName::Plain, Tag::Int64},
    {"uint8", GrammarName::Plain, Tag::UInt8},
    {"utinyint", GrammarName::Plain, Tag::UInt8},
    {"unsignedtinyint", GrammarName::Plain, Tag::UInt8},
    {"uint16", GrammarName::Plain, Tag::UInt16},
    {"usmallint", GrammarName::Plain, Tag::UInt16},
    {"unsignedsmallint", GrammarName::Plain, Tag::UInt16},
    {"uint", GrammarName::Plain, Tag::UInt32},
    {"uint32", GrammarName::Plain, Tag::UInt32},
    {"unsignedint", GrammarName::Plain, Tag::UInt32},
    {"unsignedinteger", GrammarName::Plain, Tag::UInt32},
    {"uint64", GrammarName::Plain, Tag::UInt64},
    {"ubigint", GrammarName::Plain, Tag::UInt64},
    {"unsignedbigint", GrammarName::Plain, Tag::UInt64},
    {"half", GrammarName::Plain, Tag::Float16},
    {"float16", GrammarName::Plain, Tag::Float16},
    {"halffloat", GrammarName::Plain, Tag::Float16},
    {"real", GrammarName::Plain, Tag::Float32},
    {"float", GrammarName::Plain, Tag::Float32},
    {"float32", GrammarName::Plain, Tag::Float32},
    {"double", GrammarName::Float64},
    {"float64", GrammarName::Float64},
    {"doubleprecision", GrammarName::Float64},
    {"date", GrammarName::Plain, Tag::Date32},
    {"date32", GrammarName::Plain, Tag::Date32},
    {"date64", GrammarName::Plain, Tag::Date64},
    {"datemillisecond", GrammarName::Plain, Tag::Date64},
    {"time", GrammarName::Time},
    {"time32", GrammarName::Time32},
    {"time64", GrammarName::Time64},
    {"duration32", GrammarName::Duration32},
    {"duration64", GrammarName::Duration64},
    {"timestamp", GrammarName::Timestamp},
    {"datetime64", GrammarName::Timestamp},
    {"timestampntz", GrammarName::Timestamp},
    {"timestampltz", GrammarName::Timestamp},
    {"timestampwithtimezone", GrammarName::Timestamp},
    {"interval", GrammarName::Interval},
    // Nested and other names.
    {"tz", GrammarName::Plain, Tag::Timezone},
    {"timezone", GrammarName::Plain, Tag::Timezone},
    {"timezonename", GrammarName::Plain, Tag::Timezone},
    {"url", GrammarName::Plain, Tag::Url},
    {"urn", GrammarName::Plain, Tag::Urn},
    {"uuid", GrammarName::Plain, Tag::Uuid},
    {"version", GrammarName::Plain, Tag::Version},
    {"mime", GrammarName::Plain, Tag::MimeType},
    {"mimetype", GrammarName::Plain, Tag::MimeType},
    {"mediatype", GrammarName::Plain, Tag::MediaType},
    {"contenttype", GrammarName::Plain, Tag::MediaType},
    {"variant", GrammarName::Variant},
    {"list", GrammarName::SerieLayout, Tag::Serie},
    {"serie", GrammarName::SerieLayout, Tag::Serie},
    {"array", GrammarName::SerieLayout, Tag::Serie},
    {"listview", GrammarName::SerieLayout, Tag::SerieView},
    {"serieview", GrammarName::SerieLayout, Tag::SerieView},
    {"arrayview", GrammarName::SerieLayout, Tag::SerieView},
    {"largelist", GrammarName::SerieLayout, Tag::LargeSerie},
    {"largeserie", GrammarName::SerieLayout, Tag::LargeSerie},
    {"largearray", GrammarName::SerieLayout, Tag::LargeSerie},
    {"largelistview", GrammarName::SerieLayout, Tag::LargeSerieView},
    {"largeserieview", GrammarName::SerieLayout, Tag::LargeSerieView},
    {"largearrayview", GrammarName::SerieLayout, Tag::LargeSerieView},
    {"fixedarray", GrammarName::FixedSizeSerie},
    {"fixedsizelist", GrammarName::FixedSizeSerie},
    {"fixedsizeserie", GrammarName::FixedSizeSerie},
    {"struct", GrammarName::Struct},
    {"row", GrammarName::Struct},
    {"union", GrammarName::Union},
    {"denseunion", GrammarName::Union},
    {"sparseunion", GrammarName::Union},
    {"ree", GrammarName::RunEnd},
    {"runend", GrammarName::RunEnd},
    {"runendencoded", GrammarName::RunEnd},
    {"dict", GrammarName::Dictionary},
    {"dictionary", GrammarName::Dictionary},
    {"map", GrammarName::Map},
    {"geometry", GrammarName::Geometry},
    {"geography", GrammarName::Geography},
    {"decimal", GrammarName::Decimal, Tag::Null, 38},
    {"numeric", GrammarName::Decimal, Tag::Null, 38},
    {"decimal32", GrammarName::DecimalOfWidth, Tag::Decimal32, 9},
    {"decimal64", GrammarName::DecimalOfWidth, Tag::Decimal64, 18},
    {"decimal128", GrammarName::DecimalOfWidth, Tag::Decimal128, 38},
    {"decimal256", GrammarName::DecimalOfWidth, Tag::Decimal256, 76},
    {"bignumeric", GrammarName::DecimalOfWidth, Tag::Decimal256, 76},
};

// The datatypes of the named-datatype table (codes and FIX type names).
enum class NamedDatatype : std::uint8_t {
  Code,           // the parameter-free variant of `tag`
  FixedAscii2,    // fixed_ascii of width 2
  FixedAscii8,    // fixed_ascii of width 8
  UtcNanos,       // datetime64 in nanoseconds, UTC
  NaiveNanos,     // datetime64 in nanoseconds, naive
  Time64Nanos,    // time64 in nanoseconds
};

struct NamedDatatypeEntry {
  std::string_view folded;
  NamedDatatype kind;
  Tag tag = Tag::Null;
};

constexpr NamedDatatypeEntry NAMED_DATATYPES[] = {
    {"ccy", NamedDatatype::Code, Tag::Ccy},
    {"country", NamedDatatype::Code, Tag::Country},
    {"mic", NamedDatatype::Code, Tag::MicCode},
    {"cfi", NamedDatatype::Code, Tag::CfiCode},
    {"isin", NamedDatatype::Code, Tag::IsinCode},
    {"cusip", NamedDatatype::Code, Tag::CusipCode},
    {"sedol", NamedDatatype::Code, Tag::SedolCode},
    {"bloomberg", NamedDatatype::Code, Tag::BloombergCode},
    {"figi", NamedDatatype::Code, Tag::FIGICode},
    {"side", NamedDatatype::Code, Tag::Side},
    {"state", NamedDatatype::Code, Tag::State},
    {"timeinforce", NamedDatatype::Code, Tag::TimeInForce},
    {"unit", NamedDatatype::Code, Tag::Unit},
    {"exchange", NamedDatatype::Code, Tag::MicCode},
    {"language", NamedDatatype::FixedAscii2},
    {"monthyear", NamedDatatype::FixedAscii8},
    {"tenor", NamedDatatype::FixedAscii8},
    {"pattern", NamedDatatype::Code, Tag::Utf8String},
    {"multiplecharvalue", NamedDatatype::Code, Tag::Utf8String},
    {"multiplestringvalue", NamedDatatype::Code, Tag::Utf8String},
    {"xid", NamedDatatype::Code, Tag::Utf8String},
    {"xidref", NamedDatatype::Code, Tag::Utf8String},
    {"length", NamedDatatype::Code, Tag::Int32},
    {"tagnum", NamedDatatype::Code, Tag::Int32},
    {"numingroup", NamedDatatype::Code, Tag::Int32},
    {"reserved100plus", NamedDatatype::Code, Tag::Int32},
    {"reserved1000plus", NamedDatatype::Code, Tag::Int32},
    {"reserved4000plus", NamedDatatype::Code, Tag::Int32},
    {"seqnum", NamedDatatype::Code, Tag::Int64},
    {"dayofmonth", NamedDatatype::Code, Tag::Int8},
    {"qty", NamedDatatype::Code, Tag::Float64},
    {"price", NamedDatatype::Code, Tag::Float64},
    {"priceoffset", NamedDatatype::Code, Tag::Float64},
    {"percentage", NamedDatatype::Code, Tag::Float64},
    {"amt", NamedDatatype::Code, Tag::Float64},
    {"utctimestamp", NamedDatatype::UtcNanos},
    {"tztimestamp", NamedDatatype::UtcNanos},
    {"utcdate", NamedDatatype::UtcNanos},
    {"utcdateonly", NamedDatatype::UtcNanos},
    {"tztimeonly", NamedDatatype::UtcNanos},
    {"localmktdate", NamedDatatype::NaiveNanos},
    {"localmktdatetime", NamedDatatype::NaiveNanos},
    {"utctimeonly", NamedDatatype::Time64Nanos},
    {"localmkttime", NamedDatatype::Time64Nanos},
    {"data", NamedDatatype::Code, Tag::Binary},
    {"xmldata", NamedDatatype::Code, Tag::Binary},
};

static_assert(std::size(NAMED_DATATYPES) == 46, "the named-datatype table holds 46 names");

// A small open-addressed index of the two name tables: one hash of the
// folded word finds its entry without a scan.
template <class Entry, std::size_t N, std::size_t Slots>
class FoldedNameIndex {
 public:
  constexpr explicit FoldedNameIndex(const Entry (&entries)[N]) : entries_(entries) {
    static_assert(Slots >= 2 * N, "the index stays at most half full");
    for (std::size_t i = 0; i < Slots; ++i) slots_[i] = NONE;
    for (std::size_t i = 0; i < N; ++i) {
      std::size_t slot = hash(entries[i].folded) % Slots;
      while (slots_[slot] != NONE) slot = (slot + 1) % Slots;
      slots_[slot] = static_cast<std::uint16_t>(i);
    }
  }

  const Entry* find(std::string_view folded) const {
    std::size_t slot = hash(folded) % Slots;
    while (slots_[slot] != NONE) {
      const Entry& entry = entries_[slots_[slot]];
      if (entry.folded == folded) return &entry;
      slot = (slot + 1) % Slots;
    }
    return nullptr;
  }

 private:
  static constexpr std::uint16_t NONE = 0xFFFF;

  // FNV-1a over the bytes.
  static constexpr std::size_t hash(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : text) {
      h ^= static_cast<std::uint8_t>(c);
      h *= 0x100000001b3ull;
    }
    return static_cast<std::size_t>(h);
  }

  const Entry (&entries_)[N];
  std::array<std::uint16_t, Slots> slots_{};
};

constexpr FoldedNameIndex<GrammarNameEntry, std::size(GRAMMAR_NAMES), 256> GRAMMAR_NAME_INDEX(
    GRAMMAR_NAMES);
constexpr FoldedNameIndex<NamedDatatypeEntry, std::size(NAMED_DATATYPES), 128>
    NAMED_DATATYPE_INDEX(NAMED_DATATYPES);

DataType named_datatype(const NamedDatatypeEntry& entry) {
  switch (entry.kind) {
    case NamedDatatype::Code: return DataType(entry.tag);
    case NamedDatatype::FixedAscii2: return DataType::bounded(Tag::FixedAsciiString, 2);
    case NamedDatatype::FixedAscii8: return DataType::bounded(Tag::FixedAsciiString, 8);
    case NamedDatatype::UtcNanos:
      return DataType::datetime64(TimeUnit::Nanosecond, Timezone::UTC.code());
    case NamedDatatype::NaiveNanos:
      return DataType::datetime64(TimeUnit::Nanosecond, Timezone::NAIVE.code());
    case NamedDatatype::Time64Nanos: return DataType::time64(TimeUnit::Nanosecond);
  }
  return DataType(Tag::Null);
}

}  // namespace

// lookup_named_datatype
//
// The datatype the named-datatype table holds for a folded name, or nothing.
std::optional<DataType> lookup_named_datatype(std::string_view folded) {
  const NamedDatatypeEntry* entry = NAMED_DATATYPE_INDEX.find(folded);
  if (entry == nullptr) return std::nullopt;
  return named_datatype(*entry);
}

Error reanchor_quoted_error(std::string_view outer_text, std::size_t quote_start,
                            const Error& error) {
  if (const auto* parse = error.fields_if<ErrorKind::Parse>()) {
    return parse_error_near(outer_text, quote_start + 1 + parse->position, parse->reason);
  }
  return parse_error_from_error(outer_text, quote_start + 1, error);
}

Result<DataType> DataType::from_str(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(auto tokens, tokenize_datatype_text(text));
  if (tokens.empty()) return parse_error_near(text, 0, "expected a datatype");
  DataTypeParser parser(text, std::move(tokens));
  Result<DataType> read = parser.parse_datatype(0);
  if (!read.ok()) {
    if (read.error().kind() == ErrorKind::Parse) return std::move(read).error();
    return parse_error_from_error(text, parser.error_position(), read.error());
  }
  if (!parser.at_end()) return parser.error_at_current("unexpected trailing token");
  return read;
}

Result<DataType> DataTypeParser::parse_datatype(int depth) {
  VORTHAL_TRY(check_depth(depth));
  const DataTypeToken* token = peek();
  if (token == nullptr) return error_at_current("expected a datatype");
  if (token->is_punctuation()) {
    const std::optional<char> closer = peek_opener();
    if (!closer) return error_at(*token, "expected a datatype name");
    ++position_;
    VORTHAL_ASSIGN_OR_RETURN(DataType inner, parse_datatype(depth + 1));
    VORTHAL_TRY(expect(*closer));
    return apply_array_suffixes(std::move(inner), depth);
  }
  if (token->is_integer()) return error_at(*token, "expected a datatype name");
  if (token->is_quoted()) {
    ++position_;
    // The token's text lives in tokens_, which is never changed while this
    // reader lives, so the inner reader may borrow it.
    const std::string_view inner_text = token->text;
    auto inner_tokens = tokenize_datatype_text(inner_text);
    if (!inner_tokens.ok()) return reanchor_quoted_error(text_, token->start, inner_tokens.error());
    DataTypeParser inner(inner_text, std::move(*inner_tokens));
    Result<DataType> read = inner.parse_datatype(depth + 1);
    if (!read.ok()) return reanchor_quoted_error(text_, token->start, read.error());
    if (!inner.at_end()) return error_at(*token, "quoted datatype has trailing tokens");
    return apply_array_suffixes(std::move(read).value(), depth);
  }
  VORTHAL_ASSIGN_OR_RETURN(DataType named, parse_named_datatype(depth));
  return apply_array_suffixes(std::move(named), depth);
}

Result<DataType> DataTypeParser::apply_array_suffixes(DataType type, int depth) {
  int level = depth;
  while (peek_is('[') && peek(1) != nullptr && peek(1)->is_punctuation(']')) {
    ++level;
    VORTHAL_TRY(check_depth(level));
    position_ += 2;
    type = DataType::serie(Field("item", std::move(type), true));
  }
  return type;
}

Result<DataType> DataTypeParser::parse_named_datatype(int depth) {
  const DataTypeToken& word = tokens_[position_++];
  const std::string folded = fold_logical_name(word.text);

  if (const GrammarNameEntry* entry = GRAMMAR_NAME_INDEX.find(folded)) {
    switch (entry->name) {
      case GrammarName::Plain:
        return DataType(entry->tag);
      case GrammarName::Float64:
        if (peek_word("precision")) ++position_;
        return DataType(Tag::Float64);
      case GrammarName::Time:
        return time_parameters(depth);
      case GrammarName::Time32:
      case GrammarName::Time64: {
        VORTHAL_ASSIGN_OR_RETURN(const UnitArgument unit, parse_temporal_unit_argument(depth, false));
        const DataType type = entry->name == GrammarName::Time32 ? DataType::time32(unit.unit)
                                                                 : DataType::time64(unit.unit);
        if (auto checked = type.validate(); !checked.ok()) {
          return parse_error_from_error(text_, unit.position, checked.error());
        }
        return type;
      }
      case GrammarName::Duration32:
      case GrammarName::Duration64: {
        VORTHAL_ASSIGN_OR_RETURN(const UnitArgument unit, parse_temporal_unit_argument(depth, true));
        const DataType type = entry->name == GrammarName::Duration32
                                  ? DataType::duration32(unit.unit)
                                  : DataType::duration64(unit.unit);
        VORTHAL_TRY(type.validate());
        return type;
      }
      case GrammarName::Timestamp:
        return datetime_parameters(folded, depth);
      case GrammarName::Interval: {
        VORTHAL_ASSIGN_OR_RETURN(const TimeUnit unit, parse_interval_unit(depth));
        const DataType type = DataType::interval(unit);
        VORTHAL_TRY(type.validate());
        return type;
      }
      case GrammarName::Variant:
        if (peek_opener()) return parse_union_members(folded, depth + 1);
        return DataType(Tag::Variant);
      case GrammarName::SerieLayout:
        return parse_serie_item(entry->tag, depth + 1);
      case GrammarName::FixedSizeSerie:
        return parse_fixed_size_serie(depth + 1);
      case GrammarName::Struct:
        return parse_struct_fields(depth + 1);
      case GrammarName::Union:
        return parse_union_members(folded, depth + 1);
      case GrammarName::RunEnd:
        return parse_run_end_fields(depth + 1);
      case GrammarName::Dictionary:
        return parse_dictionary_types(depth + 1);
      case GrammarName::Map:
        return parse_map_parameters(depth + 1);
      case GrammarName::Geometry:
        return parse_geo_parameters(*this, false);
      case GrammarName::Geography:
        return parse_geo_parameters(*this, true);
      case GrammarName::Decimal: {
        VORTHAL_ASSIGN_OR_RETURN(const DecimalArguments decimal,
                                 parse_decimal_parameters(entry->default_precision));
        return DataType::decimal_type_for_precision(decimal.precision, decimal.scale);
      }
      case GrammarName::DecimalOfWidth: {
        VORTHAL_ASSIGN_OR_RETURN(const DecimalArguments decimal,
                                 parse_decimal_parameters(entry->default_precision));
        return DataType::decimal(entry->tag, decimal.precision, decimal.scale);
      }
    }
  }

  if (const auto layout = bytes_layout_lookup(folded)) return parse_bytes_parameters(*this, *layout);

  if (folded == "char" || folded == "nchar" || folded == "character") {
    if (folded == "character" && peek_word("varying")) {
      ++position_;
      return parse_string_parameters(*this, StringLayout::of(LayoutShape::Plain, Charset::Utf8),
                                     true);
    }
    const LayoutShape shape = peek_opener() ? LayoutShape::Fixed : LayoutShape::Plain;
    return parse_string_parameters(*this, StringLayout::of(shape, Charset::Utf8), true);
  }
  if (const auto shape = string_layout_lookup_charset_free(folded)) {
    return parse_string_parameters(*this, StringLayout::of(*shape, Charset::Utf8), true);
  }
  if (const auto leaf = string_layout_lookup(folded)) {
    return parse_string_parameters(*this, *leaf, false);
  }

  if (const auto named = lookup_named_datatype(folded)) return *named;

  // Only this one spelling of duration is a name.
  if (word.text == "Duration") {
    VORTHAL_ASSIGN_OR_RETURN(const UnitArgument unit, parse_temporal_unit_argument(depth, true));
    return DataType::duration64(unit.unit);
  }
  return error_at(word, "unknown datatype " + word.text);
}

}  // namespace vorthal
