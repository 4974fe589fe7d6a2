#include "core/datatype/string_parameters.h"

#include <array>

#include "core/datatype/string_leaf.h"
#include "core/error.h"
#include "core/json/json_tree.h"
#include "core/panic.h"
#include "core/quoted.h"
#include "core/string/fold.h"

namespace vorthal {
namespace {

constexpr std::array<Charset::Id, 3> FAMILY_CHARSETS{Charset::Utf8, Charset::UsAscii,
                                                     Charset::Windows1252};

// The values of a parameter document, before they are checked.
struct ParameterDocument {
  std::string layout;
  std::optional<std::string> charset;
  std::optional<std::uint32_t> max;
  std::optional<std::uint32_t> fixed;
};

// Reads the document; a failure is its description.
Result<ParameterDocument, std::string> read_parameter_document(std::string_view text,
                                                               bool with_charset) {
  auto tree = read_json_tree(text);
  if (!tree.ok()) return tree.error().describe();
  const JsonNode& root = tree.value();

  ParameterDocument document;
  bool have_layout = false;
  auto take = [&](std::string_view key, const JsonNode& value) -> std::optional<std::string> {
    auto wrong = [&](std::string_view expected) {
      return "invalid type for " + quoted(key) + ": expected " + std::string(expected) +
             ", got " + value.to_compact();
    };
    if (key == "layout") {
      if (value.kind() != JsonNode::Kind::String) return wrong("a string");
      document.layout = value.text();
      have_layout = true;
    } else if (key == "charset" && with_charset) {
      if (value.is_null()) return std::nullopt;
      if (value.kind() != JsonNode::Kind::String) return wrong("a string or null");
      document.charset = value.text();
    } else if (key == "max" || key == "fixed") {
      if (value.is_null()) return std::nullopt;
      const auto number = value.as_u32();
      if (!number) return wrong("an unsigned 32-bit number or null");
      (key == "max" ? document.max : document.fixed) = *number;
    }
    return std::nullopt;
  };

  if (root.kind() == JsonNode::Kind::Object) {
    const auto& members = root.members();
    for (std::size_t i = 0; i < members.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (members[j].first == members[i].first) return "repeated key " + quoted(members[i].first);
      }
      if (auto failed = take(members[i].first, members[i].second)) return std::move(*failed);
    }
  } else if (root.kind() == JsonNode::Kind::Array) {
    static constexpr std::array<std::string_view, 4> STRING_POSITIONS{"layout", "charset", "max",
                                                                      "fixed"};
    static constexpr std::array<std::string_view, 3> BYTES_POSITIONS{"layout", "max", "fixed"};
    const std::size_t count = with_charset ? STRING_POSITIONS.size() : BYTES_POSITIONS.size();
    const auto& items = root.items();
    if (items.size() > count) {
      return "expected at most " + std::to_string(count) + " values, got " +
             std::to_string(items.size());
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string_view key = with_charset ? STRING_POSITIONS[i] : BYTES_POSITIONS[i];
      if (auto failed = take(key, items[i])) return std::move(*failed);
    }
  } else {
    return "expected a JSON object, got " + root.to_compact();
  }
  if (!have_layout) return std::string("missing key \"layout\"");
  return document;
}

// The compact parameter document: the layout name, the charset when given,
// and the width as "fixed" on a fixed shape, as "max" on a sized one.
std::string parameter_document_json(std::string_view layout,
                                    std::optional<std::string_view> charset, LayoutShape shape,
                                    std::uint32_t width) {
  std::string out = "{\"layout\":\"";
  out += layout;
  out += '"';
  if (charset) {
    out += ",\"charset\":\"";
    out += *charset;
    out += '"';
  }
  if (shape == LayoutShape::Fixed) {
    out += ",\"fixed\":" + std::to_string(width);
  } else if (shape == LayoutShape::Sized) {
    out += ",\"max\":" + std::to_string(width);
  }
  out += '}';
  return out;
}

std::string optional_width_text(const std::optional<std::uint32_t>& width) {
  return width ? "Some(" + std::to_string(*width) + ")" : std::string("None");
}

// The width rules shared by strings and bytes; answers the settled shape and
// width.
struct SettledWidth {
  LayoutShape shape;
  std::uint32_t width;
};

Result<SettledWidth> settle_width(StaticText kind, LayoutShape shape, std::string_view name,
                                  const ParameterDocument& document) {
  SettledWidth settled{shape, 0};
  if (shape == LayoutShape::Fixed) {
    if (!document.fixed || document.max) {
      return Error::invalid_data_type(kind, "expected one width on " + std::string(name) +
                                                ", got fixed=" +
                                                optional_width_text(document.fixed) +
                                                " max=" + optional_width_text(document.max));
    }
    settled.width = *document.fixed;
  } else if (document.fixed) {
    return Error::invalid_data_type(kind, "expected a maximum on " + std::string(name) +
                                              ", got fixed=" + std::to_string(*document.fixed));
  } else if (document.max) {
    settled.shape = LayoutShape::Sized;
    settled.width = *document.max;
  } else if (shape == LayoutShape::Sized) {
    return Error::invalid_data_type(kind,
                                    "expected a maximum on " + std::string(name) + ", got none");
  }
  const bool bounded = settled.shape == LayoutShape::Fixed || settled.shape == LayoutShape::Sized;
  if (bounded && settled.width == 0) {
    return Error::invalid_data_type(kind, "expected a width of at least one byte, got 0");
  }
  return settled;
}

}  // namespace

// --- string leaves ---------------------------------------------------------

StringLayout StringLayout::of_leaf(std::uint8_t leaf) {
  VORTHAL_CHECK(leaf < COUNT, "a string leaf is a number below 18");
  return StringLayout(leaf);
}

StringLayout StringLayout::of_tag(DataTypeTag tag) {
  const int leaf = static_cast<int>(tag) - static_cast<int>(DataTypeTag::Utf8String);
  VORTHAL_CHECK(leaf >= 0 && leaf < COUNT, "a string leaf is built from a string tag");
  return StringLayout(static_cast<std::uint8_t>(leaf));
}

StringLayout StringLayout::of(LayoutShape shape, Charset charset) {
  std::uint8_t family = 0;
  while (family < 3 && FAMILY_CHARSETS[family] != charset.id()) ++family;
  VORTHAL_CHECK(family < 3, "a string leaf has the charset of a string family");
  return StringLayout(static_cast<std::uint8_t>(family * 6 + static_cast<std::uint8_t>(shape)));
}

DataTypeTag StringLayout::tag() const {
  return static_cast<DataTypeTag>(static_cast<int>(DataTypeTag::Utf8String) + leaf_);
}

Charset StringLayout::charset() const { return FAMILY_CHARSETS[leaf_ / 6]; }

Result<StringLayout> StringLayout::from_str(std::string_view text) {
  if (auto layout = string_layout_lookup(fold_logical_name(text))) return *layout;
  return Error::invalid_data_type("string", "expected a string layout, got " + std::string(text));
}

Result<StringLayout> StringParameters::check_charset(StringLayout layout, Charset charset) {
  if (charset != Charset::Utf8 && charset != Charset::UsAscii && charset != Charset::Windows1252) {
    return Error::invalid_data_type(
        "string", "expected a charset with a string datatype - utf-8, us-ascii or windows-1252 "
                  "- got " + std::string(charset.name().view()));
  }
  return StringLayout::of(layout.shape(), charset);
}

std::string StringParameters::to_json(StringLayout layout, std::uint32_t width) {
  return parameter_document_json(layout.name(), layout.charset().name().view(), layout.shape(),
                                 width);
}

Result<StringParameters> StringParameters::from_json(std::string_view text) {
  auto document = read_parameter_document(text, true);
  if (!document.ok()) {
    return Error::invalid_data_type("string",
                                    "expected string parameters, got " + document.error());
  }
  VORTHAL_ASSIGN_OR_RETURN(StringLayout layout, StringLayout::from_str(document->layout));
  if (document->charset) {
    auto charset = Charset::parse(*document->charset);
    if (!charset.ok()) return Error::invalid_data_type("string", charset.error().message());
    VORTHAL_ASSIGN_OR_RETURN(layout, check_charset(layout, *charset));
  }
  VORTHAL_ASSIGN_OR_RETURN(SettledWidth settled,
                           settle_width("string", layout.shape(), layout.name(), *document));
  return StringParameters{StringLayout::of(settled.shape, layout.charset()), settled.width};
}

DataType StringParameters::to_datatype() const {
  if (layout.is_bounded()) return DataType::bounded(layout.tag(), width);
  return DataType(layout.tag());
}

// --- byte layouts ------------------------------------------------------------

BytesLayout BytesLayout::of_tag(DataTypeTag tag) {
  const int code = static_cast<int>(tag) - static_cast<int>(DataTypeTag::Binary);
  VORTHAL_CHECK(code >= 0 && code < COUNT, "a byte layout is built from a byte tag");
  return BytesLayout(static_cast<LayoutShape>(code));
}

DataTypeTag BytesLayout::tag() const {
  return static_cast<DataTypeTag>(static_cast<int>(DataTypeTag::Binary) + code());
}

Result<BytesLayout> BytesLayout::from_str(std::string_view text) {
  if (auto layout = bytes_layout_lookup(fold_logical_name(text))) return *layout;
  return Error::invalid_data_type("bytes", "expected a byte layout, got " + std::string(text));
}

std::string BytesParameters::to_json(BytesLayout layout, std::uint32_t width) {
  return parameter_document_json(layout.name(), std::nullopt, layout.shape(), width);
}

Result<BytesParameters> BytesParameters::from_json(std::string_view text) {
  auto document = read_parameter_document(text, false);
  if (!document.ok()) {
    return Error::invalid_data_type("bytes", "expected bytes parameters, got " + document.error());
  }
  auto layout = BytesLayout::from_str(document->layout);
  if (!layout.ok()) return Error::invalid_data_type("bytes", layout.error().message());
  VORTHAL_ASSIGN_OR_RETURN(SettledWidth settled,
                           settle_width("bytes", layout->shape(), layout->name(), *document));
  return BytesParameters{BytesLayout::of_shape(settled.shape), settled.width};
}

DataType BytesParameters::to_datatype() const {
  if (layout.is_bounded()) return DataType::bounded(layout.tag(), width);
  return DataType(layout.tag());
}

}  // namespace vorthal
