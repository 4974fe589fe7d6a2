// core/uri/url.cc: the narrowing of URIs to URLs.
#include "core/uri/url.h"

namespace vorthal {

Result<Url> Url::from_uri(Uri uri) {
  const Scheme& scheme = uri.scheme();
  if (scheme == Scheme(KnownScheme::Urn)) return Error::parse("url", 0, "URN values are not URLs");
  if (scheme == Scheme(KnownScheme::Arn)) return Error::parse("url", 0, "ARN values are not URLs");
  const bool file = scheme == Scheme(KnownScheme::File);
  if (!uri.has_authority() || (!file && uri.authority().empty())) {
    return Error::parse("url", scheme.as_str().size() + 1,
                        "URL requires hierarchical authority syntax and non-file URLs require a "
                        "host");
  }
  return Url(std::move(uri));
}

Result<Url> Url::parse(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(Uri uri, Uri::parse(text));
  return from_uri(std::move(uri));
}

Result<Url> Url::from_json(std::string_view text) {
  VORTHAL_ASSIGN_OR_RETURN(Uri uri, Uri::from_json(text));
  auto url = from_uri(std::move(uri));
  if (!url.ok()) return Error::json(JsonError(url.error().message(), 0, 0));
  return url;
}

}  // namespace vorthal
