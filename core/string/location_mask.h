// core/string/location_mask.h: the display text of a location with its
// credentials masked.
//
// No text that names a location is shown to a user in its raw form: errors
// about a location (Absent, Conflict) store this text, and so do the display
// fields of locations.
#pragma once

#include <string>
#include <string_view>

namespace vorthal {

// display_masked
//
// Answers a copy of the text (a URI, a path or a whole message, in UTF-8) in
// which every credential is replaced by "***":
// - the user information of each URI: everything between "://" and the last
//   '@' of the authority (which ends at '/', '?', '#' or white space);
// - the value of each key/value pair (separated by ':' or '=') whose key,
//   percent-decoded, lower-cased and with '-' read as '_', is a credential
//   name such as "password", "token", "x_amz_signature" or
//   "aws_secret_access_key", contains "secret", or ends with "_token",
//   "_credential" or "_signature". A quoted value is masked between its quotes.
// Never fails; runs in time linear in the text.
std::string display_masked(std::string_view text);

}  // namespace vorthal
