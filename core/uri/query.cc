// core/uri/query.cc: reading, writing and editing the pairs of a URI query.
#include "core/uri/query.h"

#include "core/uri/percent.h"

namespace vorthal {

namespace {

constexpr StaticText QUERY_KEY_TARGET = "uri query key";
constexpr StaticText QUERY_VALUE_TARGET = "uri query value";

// The decoded form of one key or value that starts at `offset` of the query.
Result<MaybeOwnedText> decode_query_text(std::string_view text, std::size_t offset,
                                         StaticText target) {
  auto decoded = uri_internal::decode_component(text);
  if (!decoded.ok()) {
    return Error::parse(target, offset + decoded.error().position, decoded.error().reason.view());
  }
  return std::move(decoded).value();
}

// The query-class walk of a raw key or value, positions inside the text.
Result<void> check_raw_text(std::string_view text, StaticText target) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !is_hex_digit(text[i + 1]) || !is_hex_digit(text[i + 2])) {
        return Error::parse(target, i, BAD_ESCAPE_REASON.view());
      }
      i += 3;
    } else if (is_query_char(c)) {
      ++i;
    } else {
      return Error::parse(target, i, BAD_CHARACTER_REASON.view());
    }
  }
  return {};
}

}  // namespace

Result<Parameters> Parameters::parse_query(std::string_view text, bool decode) {
  Parameters parameters(decode);
  std::size_t offset = 0;
  while (offset <= text.size()) {
    std::size_t end = text.find('&', offset);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(offset, end - offset);
    if (!piece.empty()) {
      const std::size_t equals = piece.find('=');
      const std::string_view key = piece.substr(0, equals);
      const std::string_view value =
          equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
      if (decode) {
        VORTHAL_ASSIGN_OR_RETURN(auto decoded_key,
                                 decode_query_text(key, offset, QUERY_KEY_TARGET));
        VORTHAL_ASSIGN_OR_RETURN(
            auto decoded_value,
            decode_query_text(value, offset + key.size() + 1, QUERY_VALUE_TARGET));
        parameters.pairs_.push_back(Pair{std::move(decoded_key), std::move(decoded_value)});
      } else {
        parameters.pairs_.push_back(
            Pair{MaybeOwnedText::borrowed(key), MaybeOwnedText::borrowed(value)});
      }
    }
    offset = end + 1;
  }
  return parameters;
}

Parameters Parameters::into_owned() && {
  for (Pair& pair : pairs_) {
    if (!pair.key.is_owned()) pair.key = MaybeOwnedText::owned(std::string(pair.key.view()));
    if (!pair.value.is_owned()) {
      pair.value = MaybeOwnedText::owned(std::string(pair.value.view()));
    }
  }
  return std::move(*this);
}

std::optional<std::string> Parameters::to_query() const {
  if (pairs_.empty()) return std::nullopt;
  std::string out;
  for (const Pair& pair : pairs_) {
    if (&pair != &pairs_.front()) out.push_back('&');
    out.append(encode_text(decoded_, pair.key.view()).view());
    out.push_back('=');
    out.append(encode_text(decoded_, pair.value.view()).view());
  }
  return out;
}

Result<std::pair<std::string, std::string>> Parameters::prepare_pair(bool decoded,
                                                                    std::string_view key,
                                                                    std::string_view value) {
  if (!decoded) {
    VORTHAL_TRY(check_raw_text(key, QUERY_KEY_TARGET));
    VORTHAL_TRY(check_raw_text(value, QUERY_VALUE_TARGET));
    if (const std::size_t bad = key.find_first_of("&="); bad != std::string_view::npos) {
      return Error::parse(QUERY_KEY_TARGET, bad,
                          "a raw key must not carry the & or = that ends it");
    }
    if (const std::size_t bad = value.find('&'); bad != std::string_view::npos) {
      return Error::parse(QUERY_VALUE_TARGET, bad,
                          "a raw value must not carry the & that ends its pair");
    }
  }
  return std::pair<std::string, std::string>(std::string(key), std::string(value));
}

Result<void> Parameters::append(std::string_view key, std::string_view value) {
  VORTHAL_ASSIGN_OR_RETURN(auto pair, prepare_pair(decoded_, key, value));
  pairs_.push_back(Pair{MaybeOwnedText::owned(std::move(pair.first)),
                        MaybeOwnedText::owned(std::move(pair.second))});
  return {};
}

Result<std::optional<std::string>> Parameters::set(std::string_view key,
                                                   std::string_view value) {
  VORTHAL_ASSIGN_OR_RETURN(auto pair, prepare_pair(decoded_, key, value));
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (pairs_[i].key.view() != pair.first) continue;
    std::string old = std::move(pairs_[i].value).into_string();
    pairs_[i].value = MaybeOwnedText::owned(std::move(pair.second));
    remove_later(i, pair.first);
    return std::optional<std::string>(std::move(old));
  }
  pairs_.push_back(Pair{MaybeOwnedText::owned(std::move(pair.first)),
                        MaybeOwnedText::owned(std::move(pair.second))});
  return std::optional<std::string>();
}

std::optional<std::string> Parameters::remove(std::string_view key) {
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (pairs_[i].key.view() != key) continue;
    // The key may be a view of a pair about to move; keep a copy.
    const std::string owned_key(key);
    std::string old = std::move(pairs_[i].value).into_string();
    remove_later(i, owned_key);
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
    return old;
  }
  return std::nullopt;
}

void Parameters::remove_later(std::size_t first, std::string_view key) {
  std::size_t kept = first + 1;
  for (std::size_t i = first + 1; i < pairs_.size(); ++i) {
    if (pairs_[i].key.view() == key) continue;
    if (kept != i) pairs_[kept] = std::move(pairs_[i]);
    ++kept;
  }
  pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(kept), pairs_.end());
}

MaybeOwnedText Parameters::encode_text(bool decoded, std::string_view text) {
  if (!decoded) return MaybeOwnedText::borrowed(text);
  return uri_internal::escape_outside(text, uri_internal::QUERY_TEXT_CLASS, '\0');
}

}  // namespace vorthal
