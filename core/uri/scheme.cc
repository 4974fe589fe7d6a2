// core/uri/scheme.cc: the scheme table and the reading of scheme text.
#include "core/uri/scheme.h"

#include <array>

#include "core/error.h"

namespace vorthal {
namespace {

constexpr std::array<std::string_view, KNOWN_SCHEME_COUNT> KNOWN_SCHEME_TEXTS = {
#define X(Name, text) std::string_view(text),
    VORTHAL_FOR_EACH_KNOWN_SCHEME(X)
#undef X
};

constexpr bool is_scheme_ascii_letter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool is_scheme_byte(char c) noexcept {
  return is_scheme_ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

constexpr char scheme_ascii_lower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The position of the first byte that keeps the text from being a scheme, or
// none.
std::optional<std::size_t> scheme_text_fault(std::string_view text) noexcept {
  if (text.empty() || !is_scheme_ascii_letter(text.front())) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (!is_scheme_byte(text[i])) return i;
  }
  return std::nullopt;
}

}  // namespace

std::string_view known_scheme_text(KnownScheme scheme) noexcept {
  return KNOWN_SCHEME_TEXTS[static_cast<std::size_t>(scheme)];
}

std::optional<KnownScheme> find_known_scheme(std::string_view text) noexcept {
  for (std::size_t i = 0; i < KNOWN_SCHEME_TEXTS.size(); ++i) {
    const std::string_view known = KNOWN_SCHEME_TEXTS[i];
    if (known.size() != text.size()) continue;
    bool same = true;
    for (std::size_t j = 0; j < known.size() && same; ++j) {
      same = scheme_ascii_lower(text[j]) == known[j];
    }
    if (same) return static_cast<KnownScheme>(i);
  }
  return std::nullopt;
}

bool is_scheme_text(std::string_view text) noexcept { return !scheme_text_fault(text); }

Scheme Scheme::custom(std::string text) {
  return Scheme(std::make_shared<const std::string>(std::move(text)));
}

std::optional<KnownScheme> Scheme::known() const noexcept {
  if (!is_known()) return std::nullopt;
  return static_cast<KnownScheme>(known_);
}

std::string_view Scheme::as_str() const noexcept {
  if (is_known()) return KNOWN_SCHEME_TEXTS[known_];
  return *custom_;
}

bool operator==(const Scheme& a, const Scheme& b) noexcept {
  if (a.is_known() && b.is_known()) return a.known_ == b.known_;
  return a.as_str() == b.as_str();
}

Result<Scheme> parse_scheme(std::string_view text) {
  if (const auto fault = scheme_text_fault(text)) {
    if (*fault == 0) return Error::parse("scheme", 0, "scheme must start with an ASCII letter");
    return Error::parse("scheme", *fault,
                        "scheme may contain only ASCII letters, digits, plus, hyphen, or dot");
  }
  if (const auto known = find_known_scheme(text)) return Scheme(*known);
  std::string lower(text);
  for (char& c : lower) c = scheme_ascii_lower(c);
  return Scheme::custom(std::move(lower));
}

}  // namespace vorthal
