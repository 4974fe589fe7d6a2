// fuzz/uri_fuzz.cc: runs the URI reader, the local-path reader, the authority
// check, the URL and URN narrowings and the URI document reader over the
// input, and checks what must hold whatever the bytes:
//   - every failure of a reader is a Parse error under its targets, at a
//     position inside the input (or just past it), and every document failure
//     is a Json error;
//   - a URI that was read prints a text that reads back as an equal value
//     with equal hash bytes, passes the stored-value check, and survives its
//     document;
//   - the narrowings agree with their rules, a URN's normalisation is stable,
//     and a URN renamed to the input reads back as itself;
//   - an authority that validates reads back its port;
//   - the URL and URN documents read exactly when the URI document reads and
//     narrows, and read back from their own documents.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/uri/authority.h"
#include "core/uri/uri.h"
#include "core/uri/url.h"
#include "core/uri/urn.h"

namespace {

using namespace vorthal;

[[noreturn]] void uri_fuzz_fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void uri_fuzz_check(bool holds, const char* what) {
  if (!holds) uri_fuzz_fail(what);
}

void uri_fuzz_parse_error(const Error& error, std::string_view target_a,
                          std::string_view target_b, std::uint64_t last) {
  uri_fuzz_check(error.kind() == ErrorKind::Parse, "a failure is a Parse error");
  const auto& f = error.fields<ErrorKind::Parse>();
  uri_fuzz_check(f.target.view() == target_a || f.target.view() == target_b,
                 "the error names the reader's target");
  uri_fuzz_check(f.position <= last, "the error lies inside the input");
  uri_fuzz_check(!f.reason.empty(), "the error has a reason");
}

std::string uri_fuzz_hash(const Uri& uri) {
  std::string bytes;
  uri.hash([&bytes](std::string_view part) { bytes += part; });
  return bytes;
}

// What holds for every stored value, however it was built.
void uri_fuzz_stored(const Uri& uri) {
  uri_fuzz_check(uri_path_check(uri).ok(), "a stored value passes uri_path_check");
  const std::string text = uri.to_string();
  uri_fuzz_check(uri.cached_text() == text, "the cached text is the text");
  auto document = Uri::from_json(uri.into_json());
  uri_fuzz_check(document.ok(), "a value's document reads");
  uri_fuzz_check(*document == uri, "a value's document reads back as the value");
  uri_fuzz_check(Uri::cmp(*document, uri) == 0, "order agrees with equality");

  auto url = Url::from_uri(uri);
  const bool named = uri.scheme() == Scheme(KnownScheme::Urn) ||
                     uri.scheme() == Scheme(KnownScheme::Arn);
  const bool reachable = !named && uri.has_authority() &&
                         (uri.scheme() == Scheme(KnownScheme::File) || !uri.authority().empty());
  uri_fuzz_check(url.ok() == reachable, "narrowing follows its rules");
  if (!url.ok()) uri_fuzz_parse_error(url.error(), "url", "url", text.size());

  auto urn = Urn::parse(uri);
  if (urn.ok()) {
    auto again = Urn::parse(urn->uri());
    uri_fuzz_check(again.ok() && *again == *urn, "a URN's normalisation is stable");
    auto path = urn->locator_path();
    if (!path.ok()) uri_fuzz_parse_error(path.error(), "urn", "urn", text.size());
    (void)urn->file_name();
  } else {
    uri_fuzz_parse_error(urn.error(), "urn", "urn", text.size());
  }
}

// What holds for a value that a text reader answered.
void uri_fuzz_read(const Uri& uri) {
  uri_fuzz_stored(uri);
  const std::string text = uri.to_string();
  auto again = Uri::parse(text);
  uri_fuzz_check(again.ok(), "the printed text reads");
  uri_fuzz_check(*again == uri, "the printed text reads back as the value");
  uri_fuzz_check(again->to_string() == text, "the printed text is stable");
  uri_fuzz_check(uri_fuzz_hash(*again) == uri_fuzz_hash(uri), "equal values hash alike");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  auto uri = Uri::parse(input);
  if (uri.ok()) {
    uri_fuzz_read(*uri);
  } else {
    uri_fuzz_parse_error(uri.error(), "uri", "path", size);
  }

  auto path = Uri::from_file_path(input);
  if (path.ok()) {
    uri_fuzz_read(*path);
  } else {
    uri_fuzz_parse_error(path.error(), "path", "uri", size);
  }

  auto authority = Authority::validate(input);
  if (authority.ok()) {
    const std::string_view host = Authority::hostname(input);
    uri_fuzz_check(host.size() <= size, "the host lies inside the authority");
    const auto port = Authority::port(input);
    const std::string_view after_host = input.substr(input.rfind('@') + 1);
    const bool bracketed = !after_host.empty() && after_host.front() == '[';
    const std::size_t close = bracketed ? after_host.find(']') : std::string_view::npos;
    const bool written = bracketed ? close + 1 < after_host.size()
                                   : after_host.find(':') != std::string_view::npos;
    uri_fuzz_check(port.has_value() == written, "a validated port reads back");
  } else {
    uri_fuzz_parse_error(authority.error(), "authority", "authority", size);
  }

  Urn name = Urn::parse(Uri::parse("urn:ex:a?+r").value()).value();
  auto renamed = name.with_nss(input);
  if (renamed.ok()) {
    auto again = Uri::parse(name.to_string());
    uri_fuzz_check(again.ok(), "a renamed URN's text reads");
    auto urn = Urn::parse(std::move(again).value());
    uri_fuzz_check(urn.ok() && *urn == name, "a renamed URN reads back as itself");
  } else {
    uri_fuzz_parse_error(renamed.error(), "uri path", "urn", size + 8);
    uri_fuzz_check(name.to_string() == "urn:ex:a?+r", "a failed rename changes nothing");
  }

  auto document = Uri::from_json(input);
  if (document.ok()) {
    uri_fuzz_stored(*document);
  } else {
    uri_fuzz_check(document.error().kind() == ErrorKind::Json, "a document failure is Json");
  }

  // The URL and URN documents: the URI document, then the narrowing.
  auto url_document = Url::from_json(input);
  auto urn_document = Urn::from_json(input);
  if (!document.ok()) {
    uri_fuzz_check(!url_document.ok() && !urn_document.ok(), "a narrowed document is a document");
  } else {
    auto url = Url::from_uri(*document);
    uri_fuzz_check(url_document.ok() == url.ok(), "a URL document narrows as its URI");
    if (url.ok()) uri_fuzz_check(*url_document == *url, "a URL document reads as its URI");
    auto urn = Urn::parse(*document);
    uri_fuzz_check(urn_document.ok() == urn.ok(), "a URN document narrows as its URI");
    if (urn.ok()) uri_fuzz_check(*urn_document == *urn, "a URN document reads as its URI");
  }
  if (!url_document.ok()) {
    uri_fuzz_check(url_document.error().kind() == ErrorKind::Json, "a URL document failure is Json");
  } else {
    auto again = Url::from_json(url_document->into_json());
    uri_fuzz_check(again.ok() && *again == *url_document, "a URL document reads back");
  }
  if (!urn_document.ok()) {
    uri_fuzz_check(urn_document.error().kind() == ErrorKind::Json, "a URN document failure is Json");
  } else {
    auto again = Urn::from_json(urn_document->uri().into_json());
    uri_fuzz_check(again.ok() && *again == *urn_document, "a URN document reads back");
  }
  return 0;
}
