// core/codes/security_id.h: the sources a security identifier is stated under
// (SecurityIdSource: the 33 schemes of FIX SecurityIDSource (22) and custom
// sources), the check of an identifier against its source, one stored
// identifier (SecurityId) and the identifiers of one instrument
// (SecurityIds).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include <boost/container/small_vector.hpp>

#include "core/error.h"
#include "core/result.h"

namespace vorthal {

// X(Member, code, FIX code, canonical name, lower-cased name, longest
// identifier): the known sources in code order, 1 to 33. There is no FIX
// code O.
#define VORTHAL_FOR_EACH_SECURITY_ID_SOURCE(X)                    \
  X(Cusip, 1, '1', "CUSIP", "cusip", 9)                           \
  X(Sedol, 2, '2', "SEDOL", "sedol", 7)                           \
  X(Quik, 3, '3', "QUIK", "quik", 32)                             \
  X(Isin, 4, '4', "ISIN", "isin", 12)                             \
  X(Ric, 5, '5', "RIC", "ric", 32)                                \
  X(IsoCcy, 6, '6', "ISOCCY", "isoccy", 3)                        \
  X(IsoCtry, 7, '7', "ISOCTRY", "isoctry", 2)                     \
  X(ExchSymb, 8, '8', "EXCHSYMB", "exchsymb", 32)                 \
  X(Cta, 9, '9', "CTA", "cta", 32)                                \
  X(Bloomberg, 10, 'A', "BLOOMBERG", "bloomberg", 32)             \
  X(Wkn, 11, 'B', "WKN", "wkn", 6)                                \
  X(Dutch, 12, 'C', "DUTCH", "dutch", 32)                         \
  X(Valor, 13, 'D', "VALOR", "valor", 9)                          \
  X(Sicovam, 14, 'E', "SICOVAM", "sicovam", 32)                   \
  X(Belgian, 15, 'F', "BELGIAN", "belgian", 32)                   \
  X(Common, 16, 'G', "COMMON", "common", 32)                      \
  X(ClearingHouse, 17, 'H', "CLEARINGHOUSE", "clearinghouse", 32) \
  X(FpmlSpec, 18, 'I', "FPMLSPEC", "fpmlspec", 32)                \
  X(Opra, 19, 'J', "OPRA", "opra", 32)                            \
  X(FpmlUrl, 20, 'K', "FPMLURL", "fpmlurl", 32)                   \
  X(Loc, 21, 'L', "LOC", "loc", 32)                               \
  X(MktAssigned, 22, 'M', "MKTASSIGNED", "mktassigned", 32)       \
  X(RedEntity, 23, 'N', "REDENTITY", "redentity", 32)             \
  X(RedPair, 24, 'P', "REDPAIR", "redpair", 32)                   \
  X(Cftc, 25, 'Q', "CFTC", "cftc", 32)                            \
  X(IsdaCommodity, 26, 'R', "ISDACOMMODITY", "isdacommodity", 32) \
  X(Figi, 27, 'S', "FIGI", "figi", 12)                            \
  X(Lei, 28, 'T', "LEI", "lei", 32)                               \
  X(Synthetic, 29, 'U', "SYNTHETIC", "synthetic", 32)             \
  X(Fim, 30, 'V', "FIM", "fim", 32)                               \
  X(Index, 31, 'W', "INDEX", "index", 32)                         \
  X(Umtf, 32, 'X', "UMTF", "umtf", 32)                            \
  X(Dti, 33, 'Y', "DTI", "dti", 32)

// SecurityIdSource
//
// The source a security identifier is stated under: a known source, held by
// its code (its name is a static text of the table), or a custom source of 1
// to 32 printable ASCII characters with ASCII letters in upper case, held
// inline. A custom name never equals a canonical name in any letter case and
// is never TICKER. Two sources are equal when their names are.
class SecurityIdSource {
 public:
  enum Code : std::uint8_t {
#define X(Member, code, fix, name, lower, max) Member = code,
    VORTHAL_FOR_EACH_SECURITY_ID_SOURCE(X)
#undef X
  };

  static constexpr std::size_t KNOWN_COUNT = 33;
  // The longest custom source name, and the longest identifier any source
  // allows.
  static constexpr std::size_t MAX_NAME_LEN = 32;
  static constexpr std::size_t MAX_IDENTIFIER_LEN = 32;

  constexpr SecurityIdSource(Code code) noexcept : code_(code) {}  // NOLINT: implicit by design

  // from_code
  //
  // The known source of a code 1 to 33; none for any other number.
  static std::optional<SecurityIdSource> from_code(std::uint8_t code) noexcept;

  // parse
  //
  // The source a text names. The text is trimmed of TAB, LF, FF, CR and
  // SPACE; the rest is, first match wins: a FIX code character ("1" to "9",
  // "A" to "N", "P" to "Y"; lower-case letters are none), a canonical name in
  // any ASCII case, an alias once folded ("Bloomberg Symbol", "isin_number"),
  // or else a custom source, upper-cased. Fails with InvalidRecord whose path
  // is the text as given (in its quoted form when it holds a byte that is not
  // printable ASCII) and whose reason is "expected a security identifier
  // source of 1 to 32 ASCII bytes, got " followed by "\"\"" for an empty
  // text, the description of the first byte that is not printable ASCII, or
  // "{n} bytes" for more than 32 bytes; or, for TICKER in any case, "a ticker
  // is the name a person knows an instrument by, not a security identifier
  // source: state it through set_ticker".
  static Result<SecurityIdSource> parse(std::string_view text);

  // from_field_name
  //
  // The known source a FIX field or column name implies ("ISIN", "#isin",
  // "Security_ISIN", "isin_code", "SecurityCusipId", "sedol number"), or
  // none: names of other legs, underlyings, contra, related or benchmark
  // instruments, and ticker or symbol names, imply none. Never fails.
  static std::optional<SecurityIdSource> from_field_name(std::string_view name);

  // lookup_alias
  //
  // The canonical name an already folded text stands for: a lower-cased
  // canonical name or one of the aliases; exact bytes. None otherwise.
  static std::optional<StaticText> lookup_alias(std::string_view folded) noexcept;

  // max_identifier_len
  //
  // The longest identifier, in bytes, the source of that name allows: ISIN
  // and FIGI 12, CUSIP and VALOR 9, SEDOL 7, WKN 6, ISOCCY 3, ISOCTRY 2,
  // every other known or custom source 32.
  static std::size_t max_identifier_len(std::string_view name) noexcept;
  std::size_t max_identifier_len() const noexcept;

  // check_identifier
  //
  // Whether an identifier (trimmed by the caller) is acceptable under the
  // source. CUSIP, SEDOL, ISIN and FIGI answer the error of their code's
  // parse unchanged. Other failures are InvalidRecord at the source's name,
  // "expected a {name} code, got {detail}": the quoted value and ", which
  // states nothing" for the empty text, "n/a", "none", "null" or "[n/a]" in
  // any ASCII case; for VALOR the quoted value and ", not one to nine digits
  // without a leading zero"; for WKN the quoted value and ", not six of
  // [0-9A-HJ-NP-Z]"; for every other source the description of a byte that
  // is not printable ASCII, or "{n} bytes, over the {max} the source
  // allows".
  static Result<void> check_identifier(const SecurityIdSource& source, std::string_view value);

  // The canonical name of a known source, or the custom name.
  std::string_view name() const noexcept;

  // The code of a known source, 1 to 33; 0 for a custom source.
  constexpr std::uint8_t code() const noexcept { return code_; }
  constexpr bool is_custom() const noexcept { return code_ == 0; }

  // The FIX code character of a known source; none for a custom source.
  std::optional<char> fix_code() const noexcept;

  friend bool operator==(const SecurityIdSource& a, const SecurityIdSource& b) noexcept {
    return a.name() == b.name();
  }

 private:
  friend class SecurityId;

  // A custom source of an already checked, upper-cased name.
  static SecurityIdSource custom(std::string_view name) noexcept;

  std::uint8_t code_;
  std::uint8_t custom_size_ = 0;
  std::array<char, MAX_NAME_LEN> custom_{};
};

// SecurityId
//
// One stored identifier: 2 to 66 ASCII bytes held inline. A known source is
// its code byte (1 to 33) followed by the identifier; a custom source is the
// byte 127, the name's length (1 to 32), the name, then the identifier. The
// identifier has 1 to 32 bytes; under WKN, CUSIP, SEDOL, ISIN and FIGI its
// letters are upper case, under any other source it is kept as given (after
// trimming). Immutable; two ids are equal when their bytes are.
class SecurityId {
 public:
  static constexpr std::size_t MAX_SIZE = 2 + SecurityIdSource::MAX_NAME_LEN +
                                          SecurityIdSource::MAX_IDENTIFIER_LEN;
  static constexpr std::uint8_t CUSTOM_SOURCE_MARK = 127;

  // make
  //
  // Builds the stored id of an identifier under a source. The
  // identifier is trimmed of TAB, LF, FF, CR and SPACE and checked with
  // SecurityIdSource::check_identifier, whose error is answered unchanged.
  // CUSIP, SEDOL, ISIN and FIGI identifiers are stored as their code parses
  // them (upper case, trailing NULs dropped); WKN identifiers upper-cased.
  static Result<SecurityId> make(const SecurityIdSource& source, std::string_view identifier);

  // national_from_isin
  //
  // The national number an ISIN embeds, for an ISIN already in its canonical
  // spelling: a US or CA ISIN its CUSIP (characters 3 to 11); a GB, IE, GG,
  // JE or IM ISIN with "00" at characters 3 and 4 its SEDOL (5 to 11); a DE
  // ISIN with "000" at 3 to 5 its WKN (6 to 11); a CH or LI ISIN its VALOR
  // (3 to 11 without leading zeros). None for any other text, or when the
  // number fails its source's check.
  static std::optional<SecurityId> national_from_isin(std::string_view isin);

  // The identifier: the bytes after the source part.
  std::string_view value() const;

  // The source's name: the canonical name of a known source, the stored name
  // of a custom one.
  std::string_view source_name() const;

  // The source; a known source is its static name, nothing is allocated.
  SecurityIdSource source() const;

  // The stored bytes.
  std::string_view bytes() const noexcept { return {bytes_.data(), size_}; }

  friend bool operator==(const SecurityId& a, const SecurityId& b) noexcept {
    return a.bytes() == b.bytes();
  }

 private:
  SecurityId() = default;

  // The size of the source part; a layout that is not followed is a broken
  // invariant (Panic).
  std::size_t source_part_size() const;

  std::array<char, MAX_SIZE> bytes_{};
  std::uint8_t size_ = 0;
};

// SecurityIdsExcept
//
// The range SecurityIds::iter_except walks: the ids of a set in order,
// skipping those under ISIN and those under one of the given source names.
class SecurityIdsExcept {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SecurityId;
    using difference_type = std::ptrdiff_t;
    using pointer = const SecurityId*;
    using reference = const SecurityId&;

    iterator() = default;

    reference operator*() const noexcept { return *at_; }
    pointer operator->() const noexcept { return at_; }
    iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept {
      return a.at_ == b.at_;
    }

   private:
    friend class SecurityIdsExcept;

    iterator(const SecurityId* at, const SecurityId* end,
             std::span<const std::string_view> names)
        : at_(at), end_(end), names_(names) {
      skip();
    }

    // Moves past the ids the range leaves out.
    void skip();

    const SecurityId* at_ = nullptr;
    const SecurityId* end_ = nullptr;
    std::span<const std::string_view> names_;
  };

  SecurityIdsExcept(std::span<const SecurityId> ids,
                    std::span<const std::string_view> names) noexcept
      : ids_(ids), names_(names) {}

  iterator begin() const {
    return iterator(ids_.data(), ids_.data() + ids_.size(), names_);
  }
  iterator end() const {
    const SecurityId* last = ids_.data() + ids_.size();
    return iterator(last, last, names_);
  }

 private:
  std::span<const SecurityId> ids_;
  std::span<const std::string_view> names_;
};

// SecurityIds
//
// The identifiers of one instrument: at most one per source, sorted by the
// bytes of the source name (a name that is a prefix of another first; known
// and custom sources share one order). Two ids are held inline.
class SecurityIds {
 public:
  using Storage = boost::container::small_vector<SecurityId, 2>;

  // Where an id of a source is or would go.
  struct Position {
    bool found;
    std::size_t index;
  };

  // position
  //
  // Binary search by source name: found with the index of its id, or not
  // found with the index at which one would be inserted.
  Position position(std::string_view source_name) const;

  // insert
  //
  // Adds the id when its source has none and answers true; otherwise keeps
  // the id present and answers false.
  bool insert(const SecurityId& id);

  // set
  //
  // Adds the id when its source has none, or replaces a different id of its
  // source, and answers true; answers false when an equal id is present.
  bool set(const SecurityId& id);

  // get
  //
  // The id of the source a text names (any text SecurityIdSource::parse
  // reads: "ISIN", "4", "isin", a custom name), or nullptr; a text that
  // names no source answers nullptr.
  const SecurityId* get(std::string_view source_text) const;

  // iter_except
  //
  // The ids in order, but those under ISIN and those whose source name is
  // one of the names. The set and the names must outlive the range.
  SecurityIdsExcept iter_except(std::span<const std::string_view> names) const;

  // add_national_from_isin
  //
  // Adds the national number the stored ISIN embeds (see
  // SecurityId::national_from_isin), unless an id of that source is present.
  // Without a valid ISIN the set stays as it is.
  void add_national_from_isin();

  std::size_t size() const noexcept { return ids_.size(); }
  bool empty() const noexcept { return ids_.empty(); }
  const SecurityId& operator[](std::size_t i) const { return ids_[i]; }
  Storage::const_iterator begin() const { return ids_.begin(); }
  Storage::const_iterator end() const { return ids_.end(); }

  friend bool operator==(const SecurityIds& a, const SecurityIds& b) noexcept {
    return a.ids_ == b.ids_;
  }

 private:
  Storage ids_;
};

// is_null_marker
//
// Whether a text states nothing: the empty text, "n/a", "none", "null" or
// "[n/a]", whole text, ASCII case-insensitive.
bool is_null_marker(std::string_view text) noexcept;

// describe_unprintable
//
// None when every byte is printable ASCII (0x20 to 0x7E); otherwise the
// first other byte: "a non-ASCII byte 0x{XX} at {i}" from 0x80, "a control
// byte 0x{XX} at {i}" below 0x20 and for 0x7F (upper-case hex, zero-based
// index).
std::optional<std::string> describe_unprintable(std::string_view text);

}  // namespace vorthal
