// The canonical texts of datatypes and fields: the texts the datatype grammar
// reads back to equal values.
#include <string>

#include "core/datatype/datatype.h"
#include "core/datatype/field.h"
#include "core/string/escape.h"
#include "core/temporal/timezone.h"

namespace vorthal {

namespace {

using Tag = DataTypeTag;

void write_datatype(std::string& out, const DataType& type);

void write_field(std::string& out, const Field& field) {
  out += "field(";
  write_json_string(out, field.name());
  out += ',';
  write_datatype(out, field.datatype());
  out += field.nullable() ? ",nullable=true" : ",nullable=false";
  if (field.dictionary_id() != 0) {
    out += ",dictionary_id=";
    out += std::to_string(field.dictionary_id());
  }
  if (field.dictionary_ordered()) out += ",dictionary_is_ordered=true";
  out += ",metadata={";
  bool first = true;
  for (const auto& [key, value] : field.metadata()) {
    if (!first) out += ',';
    first = false;
    write_json_string(out, key);
    out += ':';
    write_json_string(out, value);
  }
  out += "})";
}

void write_datatype(std::string& out, const DataType& type) {
  const std::string_view name = type.name();
  switch (type.tag()) {
    case Tag::Time32:
    case Tag::Time64:
    case Tag::Duration32:
    case Tag::Duration64:
    case Tag::Interval:
      out += name;
      out += '(';
      out += time_unit_short_name(type.unit());
      out += ')';
      return;
    case Tag::DateTime64:
      out += name;
      out += '(';
      out += time_unit_short_name(type.unit());
      if (type.timezone() != Timezone::NAIVE.code()) {
        out += ',';
        write_quoted_text(out, Timezone(type.timezone()).name());
      }
      out += ')';
      return;
    case Tag::FixedBinary:
    case Tag::SizedBinary:
    case Tag::FixedUtf8String:
    case Tag::SizedUtf8String:
    case Tag::FixedAsciiString:
    case Tag::SizedAsciiString:
    case Tag::FixedCp1252String:
    case Tag::SizedCp1252String:
      out += name;
      out += '(';
      out += std::to_string(type.width());
      out += ')';
      return;
    case Tag::Serie:
    case Tag::SerieView:
    case Tag::LargeSerie:
    case Tag::LargeSerieView:
      out += name;
      out += '(';
      write_field(out, type.item());
      out += ')';
      return;
    case Tag::FixedSizeSerie:
      out += "fixed_size_serie(";
      write_field(out, type.item());
      out += ',';
      out += std::to_string(type.length());
      out += ')';
      return;
    case Tag::Struct: {
      out += "struct(";
      bool first = true;
      for (const Field& child : type.children()) {
        if (!first) out += ',';
        first = false;
        write_field(out, child);
      }
      out += ')';
      return;
    }
    case Tag::Union:
      out += "union(";
      out += union_mode_name(type.union_mode());
      for (const UnionMember& member : type.members()) {
        out += ',';
        out += std::to_string(member.type_id);
        out += '=';
        write_field(out, member.field);
      }
      out += ')';
      return;
    case Tag::Dictionary:
      out += "dictionary(";
      write_datatype(out, type.dictionary_key());
      out += ',';
      write_datatype(out, type.dictionary_value());
      out += ')';
      return;
    case Tag::Decimal32:
    case Tag::Decimal64:
    case Tag::Decimal128:
    case Tag::Decimal256: {
      const DecimalParams decimal = *type.as_decimal();
      out += name;
      out += '(';
      out += std::to_string(decimal.precision);
      out += ',';
      out += std::to_string(decimal.scale);
      out += ')';
      return;
    }
    case Tag::Map:
    case Tag::SortedMap:
      out += "map(";
      write_field(out, type.entries());
      out += type.tag() == Tag::SortedMap ? ",keys_sorted=true)" : ",keys_sorted=false)";
      return;
    case Tag::RunEndEncoded:
      out += "run_end_encoded(";
      write_field(out, type.run_ends());
      out += ',';
      write_field(out, type.run_values());
      out += ')';
      return;
    case Tag::Geometry: {
      const GeospatialParams& params = type.geospatial();
      out += name;
      if (params.crs == "OGC:CRS84") return;
      out += '(';
      write_quoted_text(out, params.crs);
      out += ')';
      return;
    }
    case Tag::Geography: {
      const GeospatialParams& params = type.geospatial();
      out += name;
      const bool spherical = params.edges == EdgeAlgorithm::Spherical;
      if (params.crs == "OGC:CRS84" && spherical) return;
      out += '(';
      write_quoted_text(out, params.crs);
      if (!spherical) {
        out += ',';
        write_quoted_text(out, edge_algorithm_name(params.edges));
      }
      out += ')';
      return;
    }
    default:
      out += name;
      return;
  }
}

}  // namespace

std::string DataType::to_string() const {
  std::string out;
  write_datatype(out, *this);
  return out;
}

std::string Field::to_string() const {
  std::string out;
  write_field(out, *this);
  return out;
}

}  // namespace vorthal
