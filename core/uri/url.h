// core/uri/url.h: Url, a Uri that names a place a client can reach.
//
// A Uri is a Url when its scheme is neither "urn" nor "arn" (those name
// things, not places), it carries the authority marker "//", and its
// authority is non-empty unless the scheme is "file". Every operation that
// hands out a location ends in this narrowing.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/result.h"
#include "core/uri/uri.h"

namespace vorthal {

class Url {
 public:
  // from_uri
  //
  // Narrows a Uri to a Url. Fails with target "url": at 0 "URN values are not
  // URLs" and "ARN values are not URLs"; at the byte after "scheme:" (the
  // scheme's length plus one) "URL requires hierarchical authority syntax and
  // non-file URLs require a host".
  static Result<Url> from_uri(Uri uri);

  // parse
  //
  // Uri::parse, then from_uri; the first failure is answered.
  static Result<Url> parse(std::string_view text);

  // from_json
  //
  // Uri::from_json, then from_uri. Every failure is a Json error; a narrowing
  // failure carries its message as the reading error's text.
  static Result<Url> from_json(std::string_view text);

  const Uri& uri() const noexcept { return uri_; }
  Uri into_uri() && noexcept { return std::move(uri_); }

  // The text of the URI (Uri::write_text, Uri::cached_text).
  void write_text(std::string& out) const { uri_.write_text(out); }
  std::string to_string() const { return uri_.to_string(); }
  std::string_view cached_text() const { return uri_.cached_text(); }

  // The URI document (Uri::write_json).
  void write_json(std::string& out) const { uri_.write_json(out); }
  std::string into_json() const { return uri_.into_json(); }

  // cmp, ==, hash: those of the URI.
  static std::strong_ordering cmp(const Url& a, const Url& b) noexcept {
    return Uri::cmp(a.uri_, b.uri_);
  }
  friend bool operator==(const Url& a, const Url& b) noexcept { return a.uri_ == b.uri_; }
  friend std::strong_ordering operator<=>(const Url& a, const Url& b) noexcept {
    return cmp(a, b);
  }
  template <class Write>
  void hash(Write&& write) const {
    uri_.hash(std::forward<Write>(write));
  }

 private:
  explicit Url(Uri uri) noexcept : uri_(std::move(uri)) {}

  Uri uri_;
};

}  // namespace vorthal
