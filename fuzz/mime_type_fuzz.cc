// fuzz/mime_type_fuzz.cc: reads the input as a MIME type, a filename
// extension and a free MIME value, and checks what must hold whatever the
// bytes:
//   - a MIME type that reads has a lower-case text that reads back as the same
//     type; a custom one keeps the input's text folded to lower case, at most
//     255 bytes;
//   - every failure is a Parse error under the reader's target at a position
//     inside the input (from the caller's offset to the input's end);
//   - an extension reads only as a known type;
//   - trim_blanks answers a piece of its input without blanks at its ends;
//   - the predicates and getters answer for anything that reads, and a
//     textual type is never binary.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/mime_type/mime_type.h"

namespace {

using namespace vorthal;

[[noreturn]] void mime_fuzz_fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void mime_fuzz_check(bool holds, const char* what) {
  if (!holds) mime_fuzz_fail(what);
}

void mime_fuzz_error(const Error& error, std::string_view target, std::uint64_t first,
                     std::uint64_t last) {
  mime_fuzz_check(error.kind() == ErrorKind::Parse, "a failure is a Parse error");
  const auto& f = error.fields<ErrorKind::Parse>();
  mime_fuzz_check(f.target.view() == target, "the error names the reader's target");
  mime_fuzz_check(f.position >= first && f.position <= last, "the error lies inside the input");
  mime_fuzz_check(!f.reason.empty(), "the error has a reason");
  (void)error.message();
}

void mime_fuzz_use(const MimeType& mime) {
  const std::string_view text = mime.as_str();
  for (char c : text) mime_fuzz_check(!(c >= 'A' && c <= 'Z'), "MIME text is lower case");
  mime_fuzz_check(text.find('/') != std::string_view::npos, "MIME text holds a slash");
  mime_fuzz_check(mime.top_level().size() + 1 + mime.subtype().size() == text.size(),
                  "top level and subtype make the text");
  if (mime.is_textual()) mime_fuzz_check(!mime.is_binary(), "a textual type is not binary");
  if (const auto extension = mime.extension()) {
    const Result<MimeType> back = MimeType::from_extension(*extension);
    if (mime.is_known()) {
      mime_fuzz_check(back.ok() && *back == mime, "a preferred extension reads back");
    }
  }
  (void)mime.structured_suffix();
  (void)mime.content_coding();
  (void)(mime.is_structured() || mime.is_tabular() || mime.is_encoding() || mime.is_archive() ||
         mime.is_io() || mime.is_filesystem() || mime.is_application());

  const Result<MimeType> again = MimeType::from_str(text, "MIME type", 0);
  mime_fuzz_check(again.ok() && *again == mime, "a MIME text reads back as its type");
}

void mime_fuzz_from_str(std::string_view text, std::uint64_t offset, bool content) {
  const StaticText target = content ? StaticText("content type") : StaticText("MIME type");
  const Result<MimeType> read = MimeType::from_str(text, target, offset);
  if (!read.ok()) {
    mime_fuzz_error(read.error(), target.view(), offset, offset + text.size());
    return;
  }
  mime_fuzz_use(*read);
  if (!read->is_known()) {
    const std::string_view stored = read->as_str();
    mime_fuzz_check(stored.size() == text.size() && stored.size() <= 255,
                    "a custom type keeps the input's length");
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
      mime_fuzz_check(stored[i] == lower, "a custom type keeps the input folded to lower case");
    }
  }
}

void mime_fuzz_from_extension(std::string_view text) {
  const Result<MimeType> read = MimeType::from_extension(text);
  if (!read.ok()) {
    mime_fuzz_error(read.error(), "MIME extension", 0, text.size());
    return;
  }
  mime_fuzz_check(read->is_known(), "an extension reads as a known type");
  mime_fuzz_use(*read);
}

void mime_fuzz_from_value(std::string_view text) {
  const Result<MimeType> read = MimeType::from_value(text);
  if (!read.ok()) {
    const bool as_mime = trim_blanks(text).text.find('/') != std::string_view::npos;
    mime_fuzz_error(read.error(), as_mime ? "MIME type" : "MIME extension", 0, text.size());
    return;
  }
  mime_fuzz_use(*read);
}

void mime_fuzz_trim(std::string_view text) {
  const TrimmedText t = trim_blanks(text);
  mime_fuzz_check(t.offset + t.text.size() <= text.size(), "the trimmed text lies in the input");
  mime_fuzz_check(text.substr(t.offset, t.text.size()) == t.text, "the offset locates the text");
  if (!t.text.empty()) {
    for (char end : {t.text.front(), t.text.back()}) {
      mime_fuzz_check(end != ' ' && end != '\t', "no blank is left at either end");
    }
  } else {
    mime_fuzz_check(t.offset == text.size(), "a blank text trims to its end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  mime_fuzz_from_str(text, control >> 1, (control & 1) != 0);
  mime_fuzz_from_extension(text);
  mime_fuzz_from_value(text);
  mime_fuzz_trim(text);
  return 0;
}
