// core/uri/authority.cc: validation of URI authorities and the readers of
// their host and port.
#include "core/uri/authority.h"

#include <cstddef>
#include <utility>

#include "core/quoted.h"
#include "core/string/ascii.h"
#include "core/uri/percent.h"

namespace vorthal {
namespace {

constexpr StaticText AUTHORITY_TARGET = "authority";

Error authority_error(std::uint64_t position, StaticText reason) {
  return Error::parse(AUTHORITY_TARGET, position, reason.view());
}

// Whether text[i] is "%" followed by two hexadecimal digits inside the text.
bool authority_escape_at(std::string_view text, std::size_t i) noexcept {
  return i + 2 < text.size() && is_hex_digit(text[i + 1]) && is_hex_digit(text[i + 2]);
}

// The characters of an IPvFuture address: letters, digits and
// ! $ & ' ( ) * + , - . : ; = _ ~.
bool is_ipvfuture_address_char(char c) noexcept {
  if (is_ascii_alphanumeric(c)) return true;
  return std::string_view("!$&'()*+,-.:;=_~").find(c) != std::string_view::npos;
}

// A dotted IPv4 address: four decimal parts of value at most 255, each
// written without leading zeros.
bool is_dotted_ipv4(std::string_view text) noexcept {
  int parts = 0;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    unsigned value = 0;
    while (i < text.size() && is_ascii_digit(text[i]) && i - start < 3) {
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
      ++i;
    }
    const std::size_t digits = i - start;
    if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return false;
    ++parts;
    if (i == text.size()) return parts == 4;
    if (text[i] != '.' || parts == 4) return false;
    ++i;
  }
}

// Counts the 16-bit groups of one side of an IPv6 address (the text before or
// after "::", or the whole address without one): groups of one to four
// hexadecimal digits joined by ":", the last of which may be a dotted IPv4
// address worth two groups when `ipv4_tail` allows it. None when the side is
// malformed; an empty side has no group.
std::optional<int> ipv6_side_groups(std::string_view side, bool ipv4_tail) noexcept {
  if (side.empty()) return 0;
  int groups = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = side.find(':', start);
    const std::string_view piece =
        side.substr(start, colon == std::string_view::npos ? std::string_view::npos
                                                           : colon - start);
    if (colon == std::string_view::npos && ipv4_tail && piece.find('.') != std::string_view::npos) {
      if (!is_dotted_ipv4(piece)) return std::nullopt;
      return groups + 2;
    }
    if (piece.empty() || piece.size() > 4) return std::nullopt;
    for (char c : piece) {
      if (!is_hex_digit(c)) return std::nullopt;
    }
    ++groups;
    if (groups > 8) return std::nullopt;
    if (colon == std::string_view::npos) return groups;
    start = colon + 1;
  }
}

// An IPv6 address in the text forms of RFC 4291, section 2.2: eight groups,
// or fewer with one "::" standing for one or more zero groups, with an
// optional dotted IPv4 tail.
bool is_ipv6_address(std::string_view text) noexcept {
  const std::size_t gap = text.find("::");
  if (gap == std::string_view::npos) {
    const auto groups = ipv6_side_groups(text, true);
    return groups && *groups == 8;
  }
  if (text.find("::", gap + 1) != std::string_view::npos) return false;
  const std::string_view tail = text.substr(gap + 2);
  const auto head_groups = ipv6_side_groups(text.substr(0, gap), false);
  const auto tail_groups = ipv6_side_groups(tail, true);
  return head_groups && tail_groups && *head_groups + *tail_groups <= 7;
}

}  // namespace

Result<Authority> Authority::from_text(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(SmallString stored, validated(text));
  return Authority(std::move(stored));
}

Result<SmallString> Authority::validated(std::string_view text) {
  VORTHAL_TRY(validate(text));
  return SmallString(uppercase_escapes(text).view());
}

Result<void> Authority::validate(std::string_view text) {
  // 1. Characters.
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '%') {
      if (!authority_escape_at(text, i)) return authority_error(i, BAD_ESCAPE_REASON);
      i += 3;
    } else if (is_authority_char(text[i])) {
      ++i;
    } else {
      return authority_error(i, BAD_CHARACTER_REASON);
    }
  }

  // 2. User information.
  std::size_t host_start = 0;
  if (const std::size_t at = text.find('@'); at != std::string_view::npos) {
    if (text.find('@', at + 1) != std::string_view::npos) {
      return authority_error(at, "authority may contain at most one user-information delimiter");
    }
    if (const std::size_t bracket = text.substr(0, at).find_first_of("[]");
        bracket != std::string_view::npos) {
      return authority_error(bracket, "brackets are permitted only around an IP literal host");
    }
    host_start = at + 1;
  }
  const std::string_view host_port = text.substr(host_start);

  // 3. A host after the user information.
  if (host_port.empty()) {
    if (text.empty()) return {};
    return authority_error(text.size(), "non-empty authority must contain a host");
  }

  // 4. Bracketed host.
  if (host_port.front() == '[') {
    const std::size_t close = host_port.find(']');
    if (close == std::string_view::npos) {
      return authority_error(text.size(), "bracketed host is missing its closing bracket");
    }
    if (close == 1) return authority_error(host_start + 1, "bracketed host must not be empty");
    VORTHAL_TRY(validate_ip_literal(host_port.substr(1, close - 1), host_start + 1));
    const std::size_t after = close + 1;
    if (after == host_port.size()) return {};
    if (host_port[after] != ':') {
      return authority_error(host_start + after,
                             "characters after a bracketed host must form a numeric port");
    }
    VORTHAL_TRY(validate_port(host_port.substr(after + 1), host_start + after + 1));
    return {};
  }

  // 5. Name host.
  if (const std::size_t bracket = host_port.find_first_of("[]");
      bracket != std::string_view::npos) {
    return authority_error(host_start + bracket,
                           "brackets are permitted only around an IP literal host");
  }
  const std::size_t colon = host_port.find(':');
  if (colon == std::string_view::npos) return {};
  if (host_port.find(':', colon + 1) != std::string_view::npos) {
    return authority_error(host_start, "IPv6 hosts must be enclosed in brackets");
  }
  if (colon == 0) return authority_error(host_start, "authority host must not be empty");
  VORTHAL_TRY(validate_port(host_port.substr(colon + 1), host_start + colon + 1));
  return {};
}

Result<std::uint16_t> Authority::validate_port(std::string_view text, std::uint64_t position) {
  if (text.empty()) {
    return authority_error(position, "authority port must contain one or more decimal digits");
  }
  std::uint32_t value = 0;
  bool too_large = false;
  for (char c : text) {
    if (!is_ascii_digit(c)) {
      return authority_error(position, "authority port must contain one or more decimal digits");
    }
    if (!too_large) {
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
      too_large = value > 65535;
    }
  }
  if (too_large) return authority_error(position, "authority port must be between 0 and 65535");
  return static_cast<std::uint16_t>(value);
}

Result<void> Authority::validate_ip_literal(std::string_view text, std::uint64_t position) {
  // 1. IPvFuture.
  if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
      return authority_error(position, "IPvFuture literal requires a hexadecimal version and address");
    }
    const std::string_view version = text.substr(1, dot - 1);
    const std::string_view address = text.substr(dot + 1);
    bool valid = !version.empty() && !address.empty();
    for (char c : version) valid = valid && is_hex_digit(c);
    for (char c : address) valid = valid && is_ipvfuture_address_char(c);
    if (!valid) {
      return authority_error(position, "IPvFuture literal contains an invalid version or address");
    }
    return {};
  }

  // 2. IPv6 with an optional zone.
  const std::size_t zone_mark = text.find("%25");
  const std::string_view address = text.substr(0, zone_mark);
  if (!is_ipv6_address(address)) {
    return authority_error(position, "bracketed host must contain a valid IPv6 or IPvFuture literal");
  }
  if (zone_mark == std::string_view::npos) return {};
  const std::size_t zone_start = zone_mark + 3;
  if (zone_start == text.size()) {
    return authority_error(position + zone_start, "IPv6 zone identifier must not be empty");
  }
  for (std::size_t i = zone_start; i < text.size();) {
    if (text[i] == '%') {
      if (!authority_escape_at(text, i)) return authority_error(position + i, BAD_ESCAPE_REASON);
      i += 3;
    } else if (is_zone_char(text[i])) {
      ++i;
    } else {
      return authority_error(position + i, BAD_CHARACTER_REASON);
    }
  }
  return {};
}

std::string_view Authority::hostname(std::string_view text) noexcept {
  if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
    text = text.substr(at + 1);
  }
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    return text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  }
  return text.substr(0, text.rfind(':'));
}

std::optional<std::uint16_t> Authority::port(std::string_view text) noexcept {
  if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
    text = text.substr(at + 1);
  }
  std::string_view port_text;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return std::nullopt;
    }
    port_text = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    port_text = text.substr(colon + 1);
  }
  if (!port_text.empty() && port_text.front() == '+') port_text.remove_prefix(1);
  if (port_text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : port_text) {
    if (!is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::string Authority::debug() const {
  std::string out = "Authority(";
  write_quoted(out, text_.view());
  out += ')';
  return out;
}

Result<SmallString> unc_server_authority(std::string_view server, std::uint64_t position) {
  std::size_t escaped_bytes = 0;
  for (char c : server) escaped_bytes += (c == '%' || !is_authority_char(c)) ? 1 : 0;
  MaybeOwnedText text = MaybeOwnedText::borrowed(server);
  if (escaped_bytes != 0) {
    std::string out;
    out.reserve(server.size() + 2 * escaped_bytes);
    for (char c : server) {
      if (c == '%' || !is_authority_char(c)) {
        uri_internal::append_escape(out, static_cast<unsigned char>(c));
      } else {
        out.push_back(c);
      }
    }
    text = MaybeOwnedText::owned(std::move(out));
  }
  auto checked = Authority::validate(text.view());
  if (!checked.ok()) {
    const auto* parse = checked.error().fields_if<ErrorKind::Parse>();
    if (parse == nullptr) return Error::parse("path", position, "invalid UNC server");
    // The server byte whose escaped form reaches past the reported position.
    std::size_t offset = 0;
    std::uint64_t reached = 0;
    while (offset < server.size()) {
      const char c = server[offset];
      reached += (c == '%' || !is_authority_char(c)) ? 3 : 1;
      if (reached > parse->position) break;
      ++offset;
    }
    return Error::parse("path", position + offset, parse->reason);
  }
  return SmallString(uppercase_escapes(text.view()).view());
}

}  // namespace vorthal
