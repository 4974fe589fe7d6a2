// core/uri/authority.h: Authority, the authority of a URI (optional user
// information, a host and an optional port) held as one text, with its
// validation and the readers of its host and port.
//
// The text is stored without the leading "//" and may be empty. A stored
// authority satisfies the structure below and keeps its escapes' hexadecimal
// digits upper case:
//   user information  everything before the last "@", when there is one (may
//                     be empty, may hold ":")
//   host              a bracketed IP literal "[...]" (IPv6 with an optional
//                     "%25" zone, or IPvFuture), or a name without brackets
//                     and without ":"
//   port              after a ":" that follows the host: one or more ASCII
//                     digits of value 0 to 65535, leading zeros allowed
//
// Every failure is a Parse error with target "authority" and a position
// counted from the start of the authority text; the URI reader shifts it to
// the authority's place in the whole URI text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/result.h"
#include "core/string/small_string.h"

namespace vorthal {

class Authority {
 public:
  // The empty authority.
  Authority() noexcept = default;

  // from_text
  //
  // Validates the text with validate and answers it with the hexadecimal
  // digits of its escapes upper-cased. Answers validate's error unchanged.
  static Result<Authority> from_text(std::string_view text);

  // assume_valid
  //
  // Holds the text as given, unchecked. For callers that have validated it
  // already, or that build a value whose authority a later rule removes (a
  // drive letter written where the authority stands in a file URI).
  static Authority assume_valid(SmallString text) noexcept { return Authority(std::move(text)); }

  // validated
  //
  // As from_text, answering the text alone.
  static Result<SmallString> validated(std::string_view text);

  // validate
  //
  // Checks an authority text, in this order: its characters (the authority
  // class and whole escapes), at most one "@", no bracket in the user
  // information, a host after the "@", then a bracketed IP literal with an
  // optional port, or a name host with an optional port. Changes nothing.
  static Result<void> validate(std::string_view text);

  // validate_port
  //
  // Reads the port text that starts at byte `position` of the authority: one
  // or more ASCII digits, value at most 65535. Fails at `position`.
  static Result<std::uint16_t> validate_port(std::string_view text, std::uint64_t position);

  // validate_ip_literal
  //
  // Checks the text between the brackets of a host, which starts at byte
  // `position` of the authority: an IPvFuture literal ("v", hexadecimal
  // version, ".", address), or an IPv6 address in the text forms of RFC 4291
  // section 2.2 followed by an optional zone after the first "%25".
  static Result<void> validate_ip_literal(std::string_view text, std::uint64_t position);

  // hostname
  //
  // The host of an authority text, without user information, port or
  // brackets: after the last "@"; for a bracketed host the text after "[" up
  // to the first "]" (or the end); otherwise the text before the last ":" (or
  // all of it). Never fails; meant for texts that validate accepts.
  static std::string_view hostname(std::string_view text) noexcept;

  // port
  //
  // The port written in an authority text: after the "]:" of a bracketed host
  // or after the last ":" of a name host. Read as an optional "+" and one or
  // more decimal digits of value at most 65535; anything else, and an empty
  // port text, is no port.
  static std::optional<std::uint16_t> port(std::string_view text) noexcept;

  std::string_view text() const noexcept { return text_.view(); }
  bool empty() const noexcept { return text_.empty(); }
  const SmallString& small_text() const noexcept { return text_; }

  // The host and port of this authority (hostname and port above).
  std::string_view host() const noexcept { return hostname(text_.view()); }
  std::optional<std::uint16_t> port() const noexcept { return port(text_.view()); }

  // debug
  //
  // The type name and the quoted text in parentheses: Authority("host:80").
  std::string debug() const;

  friend bool operator==(const Authority& a, const Authority& b) noexcept {
    return a.text_ == b.text_;
  }

 private:
  explicit Authority(SmallString text) noexcept : text_(std::move(text)) {}

  SmallString text_;
};

// unc_server_authority
//
// The authority text of the server name of a UNC path. A name made only of
// authority characters and without "%" is validated as it stands; any other
// name has every "%" and every byte outside the authority class escaped first
// ("my server" becomes "my%20server"). A validation failure is answered with
// target "path", its reason, and the position of the server byte it points at
// plus `position`, the server's offset in the path it came from.
Result<SmallString> unc_server_authority(std::string_view server, std::uint64_t position);

}  // namespace vorthal
