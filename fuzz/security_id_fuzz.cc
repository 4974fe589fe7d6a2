// fuzz/security_id_fuzz.cc: reads the input as an order side, as a
// security-identifier source and as a field name, and, after its first byte
// chose a source, as an identifier under that source; checks what must hold
// whatever the bytes:
//   - a side either fails with InvalidDataType "side" or answers a side whose
//     stored value reads back as it;
//   - a source either fails with InvalidRecord or answers a name of 1 to 32
//     printable ASCII bytes without a lower-case letter that parses back to
//     the same source (but one-letter custom names);
//   - a stored id either fails with the check's error or holds 2 to 66 ASCII
//     bytes whose source is the source asked for and whose identifier, made
//     again, gives the same id; a set of ids stays sorted and keeps one id
//     per source;
//   - a national number from an ISIN is a CUSIP, SEDOL, WKN or VALOR id.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/codes/security_id.h"
#include "core/codes/side.h"

namespace {

using namespace vorthal;

[[noreturn]] void fuzz_fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void fuzz_check(bool holds, const char* what) {
  if (!holds) fuzz_fail(what);
}

void fuzz_side(std::string_view text) {
  auto side = Side::parse(text);
  if (!side.ok()) {
    fuzz_check(side.error().kind() == ErrorKind::InvalidDataType, "a side failed with another kind");
    fuzz_check(!Side::from_code(text).has_value(), "a side parse failed where from_code answers");
    return;
  }
  fuzz_check(side->index() < Side::COUNT, "a side outside 0 to 17");
  fuzz_check(side->name().view().size() <= Side::STORED_WIDTH, "a stored side value too wide");
  fuzz_check(Side::from_code(side->name()) == *side, "a stored side value reads as another side");
}

void fuzz_source(std::string_view text) {
  auto source = SecurityIdSource::parse(text);
  if (!source.ok()) {
    fuzz_check(source.error().kind() == ErrorKind::InvalidRecord,
               "a source failed with another kind");
    return;
  }
  const std::string_view name = source->name();
  fuzz_check(!name.empty() && name.size() <= SecurityIdSource::MAX_NAME_LEN,
             "a source name of another length");
  for (const char c : name) {
    fuzz_check(c >= 0x20 && c <= 0x7E && !(c >= 'a' && c <= 'z'),
               "a source name with a byte that is not printable upper-case ASCII");
  }
  // A custom name of one letter ("a" read as "A") reads back as the code
  // character it spells; every other name reads back as itself.
  auto again = SecurityIdSource::parse(name);
  fuzz_check(again.ok() && (*again == *source || name.size() == 1),
             "a source name does not parse back to itself");
  fuzz_check(source->is_custom() == !source->fix_code().has_value(),
             "a source with a FIX code is custom");
  if (const auto implied = SecurityIdSource::from_field_name(text)) {
    fuzz_check(!implied->is_custom(), "a field name implied a custom source");
  }
}

void fuzz_identifier(std::uint8_t choice, std::string_view identifier) {
  // Codes 1 to 33, or a custom source.
  const std::uint8_t code = choice % (SecurityIdSource::KNOWN_COUNT + 1);
  const SecurityIdSource source = code == 0 ? *SecurityIdSource::parse("MYVENDOR")
                                            : *SecurityIdSource::from_code(code);
  auto id = SecurityId::make(source, identifier);
  if (!id.ok()) {
    const ErrorKind kind = id.error().kind();
    fuzz_check(kind == ErrorKind::InvalidRecord || kind == ErrorKind::InvalidDataType,
               "an id failed with another kind");
    return;
  }
  const std::string_view bytes = id->bytes();
  fuzz_check(bytes.size() >= 2 && bytes.size() <= SecurityId::MAX_SIZE, "an id of another size");
  for (const char c : bytes) {
    fuzz_check(static_cast<unsigned char>(c) < 0x80, "an id with a non-ASCII byte");
  }
  fuzz_check(id->source() == source && id->source_name() == source.name(),
             "an id under another source");
  const std::string_view value = id->value();
  fuzz_check(!value.empty() && value.size() <= source.max_identifier_len(),
             "an identifier of another length");
  auto again = SecurityId::make(source, value);
  fuzz_check(again.ok() && *again == *id, "a stored identifier does not make the same id");

  SecurityIds ids;
  ids.insert(*SecurityId::make(SecurityIdSource::Ric, "AAPL.OQ"));
  const bool added = ids.insert(*id);
  fuzz_check(added == (source.name() != "RIC"), "an insert disagrees with the sources present");
  fuzz_check(!ids.insert(*id), "an id was inserted twice");
  for (std::size_t i = 1; i < ids.size(); ++i) {
    fuzz_check(ids[i - 1].source_name() < ids[i].source_name(), "a set out of order");
  }
  const SecurityId* found = ids.get(source.name());
  fuzz_check(found != nullptr && found->source() == source, "a stored source is not found");
  ids.add_national_from_isin();
}

void fuzz_national(std::string_view text) {
  const auto id = SecurityId::national_from_isin(text);
  if (!id) return;
  const std::uint8_t code = id->source().code();
  fuzz_check(code == SecurityIdSource::Cusip || code == SecurityIdSource::Sedol ||
                 code == SecurityIdSource::Wkn || code == SecurityIdSource::Valor,
             "a national number under another source");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz_side(text);
  fuzz_source(text);
  fuzz_national(text);
  if (size > 0) fuzz_identifier(data[0], text.substr(1));
  return 0;
}
