// core/datatype/field_order.cc: the total order of datatypes and fields, and the
// in-place edits of a field that keep its record: metadata removal and the
// checked replacement of its datatype.
//
// The order compares kinds by a kind order of its own, which is part of the
// behaviour users see (Python sorts datatypes and fields by it) and must not
// follow the order of variant tags or identifier codes: isin, url, urn and
// sorted_map, for one, sort late. Equal values of shared payloads (children,
// members, items, pairs, geospatial parameters, metadata) compare equal
// without a walk.
#include <algorithm>
#include <array>
#include <compare>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/metadata/field_metadata.h"
#include "core/metadata/metadata_key.h"
#include "core/temporal/timezone.h"

namespace vorthal {
namespace {

using Tag = DataTypeTag;

// The kinds in their order, least first, as groups of related kinds.
constexpr Tag DATATYPE_KIND_ORDER[] = {
    // numbers
    Tag::Null, Tag::Boolean, Tag::Int8, Tag::Int16, Tag::Int32, Tag::Int64, Tag::UInt8,
    Tag::UInt16, Tag::UInt32, Tag::UInt64, Tag::Float16, Tag::Float32, Tag::Float64,
    // temporals
    Tag::DateTime64, Tag::Date32, Tag::Date64, Tag::Time32, Tag::Time64, Tag::Duration32,
    Tag::Duration64, Tag::Interval,
    // byte layouts
    Tag::Binary, Tag::LargeBinary, Tag::BinaryView, Tag::LargeBinaryView, Tag::FixedBinary,
    Tag::SizedBinary,
    // string leaves
    Tag::Utf8String, Tag::LargeUtf8String, Tag::Utf8StringView, Tag::LargeUtf8StringView,
    Tag::FixedUtf8String, Tag::SizedUtf8String, Tag::AsciiString, Tag::LargeAsciiString,
    Tag::AsciiStringView, Tag::LargeAsciiStringView, Tag::FixedAsciiString,
    Tag::SizedAsciiString, Tag::Cp1252String, Tag::LargeCp1252String, Tag::Cp1252StringView,
    Tag::LargeCp1252StringView, Tag::FixedCp1252String, Tag::SizedCp1252String,
    // early codes
    Tag::Country, Tag::Ccy, Tag::MicCode, Tag::CfiCode, Tag::Uuid, Tag::Version,
    // nested layouts
    Tag::Serie, Tag::SerieView, Tag::FixedSizeSerie, Tag::LargeSerie, Tag::LargeSerieView,
    Tag::Struct, Tag::Union, Tag::Dictionary,
    // decimals and the later layouts
    Tag::Decimal32, Tag::Decimal64, Tag::Decimal128, Tag::Decimal256, Tag::Map,
    Tag::RunEndEncoded, Tag::Variant, Tag::Geometry, Tag::Geography,
    // later codes and locations
    Tag::Side, Tag::State, Tag::TimeInForce, Tag::Url, Tag::IsinCode, Tag::Timezone,
    Tag::MimeType, Tag::MediaType, Tag::CusipCode, Tag::SedolCode, Tag::BloombergCode, Tag::Urn,
    Tag::FIGICode, Tag::SortedMap, Tag::Unit,
};
static_assert(std::size(DATATYPE_KIND_ORDER) == DATATYPE_TAG_COUNT, "every kind has one place");

// The rank of each tag in DATATYPE_KIND_ORDER, indexed by tag.
constexpr std::array<std::uint8_t, DATATYPE_TAG_COUNT> DATATYPE_KIND_RANKS = [] {
  std::array<std::uint8_t, DATATYPE_TAG_COUNT> ranks{};
  std::array<bool, DATATYPE_TAG_COUNT> seen{};
  for (std::size_t rank = 0; rank < std::size(DATATYPE_KIND_ORDER); ++rank) {
    const auto tag = static_cast<std::size_t>(DATATYPE_KIND_ORDER[rank]);
    // A kind placed twice stops the constant evaluation here.
    if (seen[tag]) throw "a kind is placed twice in DATATYPE_KIND_ORDER";
    seen[tag] = true;
    ranks[tag] = static_cast<std::uint8_t>(rank);
  }
  return ranks;
}();

std::uint8_t datatype_kind_rank(Tag tag) {
  return DATATYPE_KIND_RANKS[static_cast<std::size_t>(tag)];
}

std::strong_ordering cmp_bytes(std::string_view a, std::string_view b) {
  // char_traits<char> compares as unsigned char, so this is byte order with
  // a proper prefix first.
  return a.compare(b) <=> 0;
}

// Time zones by the bytes of their names; two codes that share a name (a
// registered name spelled like a built-in one) order by code, so that only
// equal codes compare equal.
std::strong_ordering cmp_timezone_codes(std::uint32_t a, std::uint32_t b) {
  if (a == b) return std::strong_ordering::equal;
  if (const auto by_name = cmp_bytes(Timezone(a).name(), Timezone(b).name()); by_name != 0) {
    return by_name;
  }
  return a <=> b;
}

std::strong_ordering cmp_field_span(std::span<const Field> a, std::span<const Field> b) {
  if (a.data() == b.data() && a.size() == b.size()) return std::strong_ordering::equal;
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto order = a[i].cmp(b[i]); order != 0) return order;
  }
  return a.size() <=> b.size();
}

std::strong_ordering cmp_union_members(std::span<const UnionMember> a,
                                         std::span<const UnionMember> b) {
  if (a.data() == b.data() && a.size() == b.size()) return std::strong_ordering::equal;
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const auto order = a[i].type_id <=> b[i].type_id; order != 0) return order;
    if (const auto order = a[i].field.cmp(b[i].field); order != 0) return order;
  }
  return a.size() <=> b.size();
}

// The parameters of two datatypes of one kind. A union's members come
// before its mode when `union_members_first` (the order of fields).
std::strong_ordering cmp_datatype_parameters(const DataType& a, const DataType& b,
                                      bool union_members_first) {
  switch (a.tag()) {
    case Tag::FixedBinary:
    case Tag::SizedBinary:
    case Tag::FixedUtf8String:
    case Tag::SizedUtf8String:
    case Tag::FixedAsciiString:
    case Tag::SizedAsciiString:
    case Tag::FixedCp1252String:
    case Tag::SizedCp1252String:
      return a.width() <=> b.width();
    case Tag::DateTime64:
      if (const auto order = a.unit() <=> b.unit(); order != 0) return order;
      return cmp_timezone_codes(a.timezone(), b.timezone());
    case Tag::Time32:
    case Tag::Time64:
    case Tag::Duration32:
    case Tag::Duration64:
    case Tag::Interval:
      return a.unit() <=> b.unit();
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
      return a.item().cmp(b.item());
    case Tag::Map:
    case Tag::SortedMap:
      return a.entries().cmp(b.entries());
    case Tag::FixedSizeSerie:
      if (const auto order = a.item().cmp(b.item()); order != 0) return order;
      return static_cast<std::uint32_t>(a.length()) <=> static_cast<std::uint32_t>(b.length());
    case Tag::Struct:
      return cmp_field_span(a.children(), b.children());
    case Tag::Union: {
      const auto modes = a.union_mode() <=> b.union_mode();
      if (!union_members_first && modes != 0) return modes;
      if (const auto order = cmp_union_members(a.members(), b.members()); order != 0) {
        return order;
      }
      return modes;
    }
    case Tag::Dictionary: {
      const DataType& a_key = a.dictionary_key();
      const DataType& b_key = b.dictionary_key();
      if (&a_key == &b_key) return std::strong_ordering::equal;  // one shared pair
      if (const auto order = a_key.cmp(b_key); order != 0) return order;
      return a.dictionary_value().cmp(b.dictionary_value());
    }
    case Tag::Decimal32:
    case Tag::Decimal64:
    case Tag::Decimal128:
    case Tag::Decimal256: {
      const DecimalParams x = *a.as_decimal();
      const DecimalParams y = *b.as_decimal();
      if (const auto order = x.precision <=> y.precision; order != 0) return order;
      return x.scale <=> y.scale;
    }
    case Tag::RunEndEncoded: {
      if (&a.run_ends() == &b.run_ends()) return std::strong_ordering::equal;  // one shared pair
      if (const auto order = a.run_ends().cmp(b.run_ends()); order != 0) return order;
      return a.run_values().cmp(b.run_values());
    }
    case Tag::Geometry:
    case Tag::Geography: {
      const GeospatialParams& x = a.geospatial();
      const GeospatialParams& y = b.geospatial();
      if (&x == &y) return std::strong_ordering::equal;
      if (const auto order = cmp_bytes(x.crs, y.crs); order != 0) return order;
      return x.edges <=> y.edges;
    }
    default:
      // Kinds without parameters.
      return std::strong_ordering::equal;
  }
}

}  // namespace

std::strong_ordering DataType::cmp(const DataType& other) const {
  if (this == &other) return std::strong_ordering::equal;
  if (tag_ != other.tag_) return datatype_kind_rank(tag_) <=> datatype_kind_rank(other.tag_);
  return cmp_datatype_parameters(*this, other, false);
}

std::strong_ordering Field::cmp(const Field& other) const {
  if (this == &other) return std::strong_ordering::equal;
  if (const auto names = cmp_bytes(name_, other.name_); names != 0) return names;
  if (datatype_.tag() != other.datatype_.tag()) return datatype_.cmp(other.datatype_);
  if (const auto order = cmp_datatype_parameters(datatype_, other.datatype_, true); order != 0) {
    return order;
  }
  if (const auto order = nullable_ <=> other.nullable_; order != 0) return order;
  if (datatype_.tag() == Tag::Dictionary) {
    if (const auto order = dictionary_id_ <=> other.dictionary_id_; order != 0) return order;
    if (const auto order = dictionary_ordered_ <=> other.dictionary_ordered_; order != 0) {
      return order;
    }
  }
  // Entry by entry in key order, keys then values by their bytes; shared
  // metadata compares equal without a walk.
  return metadata_ <=> other.metadata_;
}

std::strong_ordering compare_field_lists(std::span<const Field> a, std::span<const Field> b) {
  return cmp_field_span(a, b);
}

std::optional<std::string> Field::remove_metadata(std::string_view key) {
  std::optional<std::string> removed = metadata_.remove(metadata_key_namespace(key).view());
  if (removed) projection_.clear();
  return removed;
}

Result<void> Field::with_checked_datatype(DataType datatype) {
  VORTHAL_TRY(datatype.validate());
  const bool was_dictionary = datatype_.tag() == Tag::Dictionary;
  const bool is_dictionary = datatype.tag() == Tag::Dictionary;
  datatype_ = std::move(datatype);
  if (!(was_dictionary && is_dictionary)) {
    dictionary_id_ = 0;
    dictionary_ordered_ = false;
  }
  projection_.clear();
  return {};
}

}  // namespace vorthal
