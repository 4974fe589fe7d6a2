// core/uri/query.h: Parameters, the query of a URI read as an ordered list of
// key and value pairs, with its reader, its writer back to query text and its
// edits.
//
// A list is either decoded (keys and values are the text their escapes stand
// for, escaped again when written) or raw (they are the query's own bytes,
// written as they stand). Keys compare byte for byte, case-sensitively;
// repeated keys are allowed, each pair its own entry. Every failure is a Parse
// error with target "uri query key" or "uri query value" and leaves the list
// unchanged.
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/result.h"
#include "core/string/maybe_owned_text.h"

namespace vorthal {

class Parameters {
 public:
  // A key and its value; either may borrow the query text it was read from.
  struct Pair {
    MaybeOwnedText key;
    MaybeOwnedText value;
  };

  // An empty list with the given flag.
  explicit Parameters(bool decoded) noexcept : decoded_(decoded) {}

  // parse_query
  //
  // Reads a query (the text after "?", without it). Pieces between "&" are
  // pairs, empty pieces are skipped; a piece splits at its first "=" (no "="
  // gives an empty value). Raw lists borrow slices of `text` untested, so
  // `text` must outlive them (or go through into_owned). Decoded lists decode
  // the key, then the value ("+" stays "+"; the result must be UTF-8), and
  // borrow wherever nothing changed; positions are byte offsets into `text`.
  static Result<Parameters> parse_query(std::string_view text, bool decode);

  // A temporary string dies with the call, so its list owns every text
  // (parse_query, then into_owned). Lists of a string that lives on borrow as
  // above.
  template <class Text>
    requires std::same_as<std::remove_cv_t<Text>, std::string>
  static Result<Parameters> parse_query(Text&& text, bool decode) {
    VORTHAL_ASSIGN_OR_RETURN(Parameters parameters,
                             parse_query(std::string_view(text), decode));
    return std::move(parameters).into_owned();
  }

  // into_owned
  //
  // The same pairs in the same order, every text owned, flag unchanged.
  Parameters into_owned() &&;

  // to_query
  //
  // The query these pairs spell: "key=value" joined by "&", each text through
  // encode_text; absent when there are no pairs.
  std::optional<std::string> to_query() const;

  // prepare_pair
  //
  // Validates a pair before it enters a list with that decoded flag and
  // answers owned copies. Decoded lists accept any text. Raw lists refuse a
  // key or value outside the query class or with a broken escape, a key
  // carrying "&" or "=", and a value carrying "&".
  static Result<std::pair<std::string, std::string>> prepare_pair(bool decoded,
                                                                  std::string_view key,
                                                                  std::string_view value);

  // append
  //
  // prepare_pair, then the pair is added at the end.
  Result<void> append(std::string_view key, std::string_view value);

  // set
  //
  // prepare_pair; then the first pair with the key takes the value (keeping
  // its place and its key text), every later pair with that key is removed,
  // and the old value is answered. Without such a pair, the pair is added at
  // the end and absent is answered.
  Result<std::optional<std::string>> set(std::string_view key, std::string_view value);

  // remove
  //
  // Removes every pair with the key, keeping the order of the rest, and
  // answers the value of the first one removed; absent and no change when
  // there is none.
  std::optional<std::string> remove(std::string_view key);

  // encode_text
  //
  // The form in which one key or value of a list with that flag is written
  // into query text: raw texts unchanged; decoded texts with every byte
  // outside the query class, and every "&", "+", "=" and "%", written as an
  // upper-case escape. Borrowed when nothing needed an escape.
  static MaybeOwnedText encode_text(bool decoded, std::string_view text);

  bool decoded() const noexcept { return decoded_; }
  const std::vector<Pair>& pairs() const noexcept { return pairs_; }
  std::size_t size() const noexcept { return pairs_.size(); }
  bool empty() const noexcept { return pairs_.empty(); }

 private:
  // Removes the pairs with the key after index `first`, keeping the order.
  void remove_later(std::size_t first, std::string_view key);

  std::vector<Pair> pairs_;
  bool decoded_;
};

}  // namespace vorthal
