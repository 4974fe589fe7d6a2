// fuzz/charset_fuzz.cc: decodes the input in one charset (the first byte
// selects it; the second steers the reader) in every mode, and through the
// decoding reader cut into chunks derived from the input, and checks what
// must hold whatever the bytes:
//   - every decoded text is UTF-8, and the text-string and byte-buffer sinks
//     agree;
//   - a strict failure is a Codec error under the charset's name at an offset
//     inside the input; input that decodes strictly decodes the same in every
//     mode;
//   - the reader gives the one-shot text (tolerantly: that of everything
//     before the unit cut at the end, then that unit with U+FFFD), or the
//     one-shot error at the same offset, whatever the chunks, the prefix and
//     the read sizes;
//   - a charset name either reads, and its canonical name reads back, or
//     fails with a Parse error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/charset/charset.h"
#include "core/charset/decode.h"
#include "core/charset/decoding_reader.h"

namespace {

using namespace vorthal;

[[noreturn]] void fuzz_fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void fuzz_check(bool holds, const char* what) {
  if (!holds) fuzz_fail(what);
}

bool fuzz_is_utf8(std::string_view text) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  return utf8_valid_prefix_length(bytes) == bytes.size();
}

// Hands out the bytes in pieces whose sizes cycle through `sizes`.
class FuzzPieceReader {
 public:
  FuzzPieceReader(std::span<const std::uint8_t> bytes, std::vector<std::size_t> sizes)
      : bytes_(bytes), sizes_(std::move(sizes)) {}

  Result<std::size_t, IoError> read(std::span<std::uint8_t> buffer) {
    const std::size_t want = sizes_[turn_++ % sizes_.size()];
    const std::size_t count = std::min({want, buffer.size(), bytes_.size()});
    std::memcpy(buffer.data(), bytes_.data(), count);
    bytes_ = bytes_.subspan(count);
    return count;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::vector<std::size_t> sizes_;
  std::size_t turn_ = 0;
};

void fuzz_one_shot(Charset charset, std::span<const std::uint8_t> input) {
  std::string strict_text;
  std::vector<std::uint8_t> strict_bytes;
  Result<void> strict = charset.decode_into(input, strict_text);
  Result<void> strict_again = charset.decode_into(input, strict_bytes);
  fuzz_check(strict.ok() == strict_again.ok(), "both sinks fail alike");
  fuzz_check(strict_text == std::string(strict_bytes.begin(), strict_bytes.end()),
             "both sinks give the same strict text");
  if (strict.ok()) {
    fuzz_check(fuzz_is_utf8(strict_text), "strict text is UTF-8");
  } else {
    const Error& error = strict.error();
    fuzz_check(error.kind() == ErrorKind::Codec, "strict failure is a Codec error");
    const auto& codec = error.fields<ErrorKind::Codec>();
    fuzz_check(codec.format.view() == charset.name().view(), "error names the charset");
    fuzz_check(codec.position < input.size(), "error offset lies inside the input");
    fuzz_check(error.message() == strict_again.error().message(), "both sinks give one error");
  }

  std::string replaced;
  std::vector<std::uint8_t> replaced_bytes;
  charset.decode_replacing_into(input, replaced);
  charset.decode_replacing_into(input, replaced_bytes);
  fuzz_check(replaced == std::string(replaced_bytes.begin(), replaced_bytes.end()),
             "both sinks give the same replacing text");
  fuzz_check(fuzz_is_utf8(replaced), "replacing text is UTF-8");

  std::string tolerant;
  std::vector<std::uint8_t> tolerant_bytes;
  const std::size_t fallback = charset.decode_tolerant_into(input, tolerant);
  fuzz_check(fallback == charset.decode_tolerant_into(input, tolerant_bytes),
             "both sinks count the same fallback bytes");
  fuzz_check(fallback <= input.size(), "fallback bytes are input bytes");
  fuzz_check(tolerant == std::string(tolerant_bytes.begin(), tolerant_bytes.end()),
             "both sinks give the same tolerant text");
  fuzz_check(fuzz_is_utf8(tolerant), "tolerant text is UTF-8");

  if (strict.ok()) {
    fuzz_check(replaced == strict_text, "readable input replaces nothing");
    fuzz_check(tolerant == strict_text && fallback == 0, "readable input falls back on nothing");
  }
}

void fuzz_reader(Charset charset, bool tolerant, std::span<const std::uint8_t> input,
                 std::uint8_t control) {
  // The expected text or error, from one-shot decodes.
  std::string expected;
  std::optional<Error> expected_error;
  if (tolerant) {
    const std::size_t tail = stream_tail_length(charset, true, input);
    charset.decode_tolerant_into(input.first(input.size() - tail), expected);
    charset.decode_replacing_into(input.last(tail), expected);
  } else {
    Result<void> decoded = charset.decode_into(input, expected);
    if (!decoded.ok()) expected_error = decoded.error();
  }

  // A prefix, then pieces whose sizes come from the input's own bytes.
  const std::size_t prefix = input.empty() ? 0 : (control * 7u) % (input.size() + 1);
  std::vector<std::size_t> sizes;
  sizes.reserve(6);
  for (std::size_t k = 0; k < 5; ++k) {
    sizes.push_back(input.empty() ? 1 : 1 + input[(k * 31 + control) % input.size()] % 11);
  }
  if (control & 0x80) sizes.push_back(CharsetReaderState::CHUNK_SIZE);
  CharsetReader<FuzzPieceReader> reader(
      std::vector<std::uint8_t>(input.begin(), input.begin() + prefix),
      FuzzPieceReader(input.subspan(prefix), std::move(sizes)), charset, tolerant);

  std::string text;
  std::vector<std::uint8_t> buffer(1 + control % 13);
  for (;;) {
    Result<std::size_t, IoError> got = reader.read(buffer);
    if (!got.ok()) {
      fuzz_check(expected_error.has_value(), "the reader fails only where a decode fails");
      fuzz_check(got.error().kind() == IoKind::Other, "a decoding failure is an I/O error Other");
      fuzz_check(got.error().text() == expected_error->message(),
                 "the reader fails with the one-shot error");
      fuzz_check(reader.decode_error().has_value(), "the reader keeps the decoding error");
      // Strict utf-8 appends nothing on failure; the other sets append the
      // text before it, which the reader's text must begin.
      const std::string_view before =
          charset == Charset::Utf8
              ? std::string_view(reinterpret_cast<const char*>(input.data()), input.size())
              : std::string_view(expected);
      fuzz_check(before.starts_with(text), "text before the failure is one-shot text");
      return;
    }
    if (*got == 0) break;
    fuzz_check(*got <= buffer.size(), "a read stays inside its buffer");
    text.append(reinterpret_cast<const char*>(buffer.data()), *got);
  }
  fuzz_check(!expected_error.has_value(), "the reader fails where a decode fails");
  fuzz_check(text == expected, "the reader gives the one-shot text");
}

void fuzz_parse(std::span<const std::uint8_t> input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  const Result<Charset> parsed = Charset::parse(text);
  if (!parsed.ok()) {
    fuzz_check(parsed.error().kind() == ErrorKind::Parse, "an unknown name is a Parse error");
    return;
  }
  const Result<Charset> again = Charset::parse(parsed->name());
  fuzz_check(again.ok() && *again == *parsed, "a canonical name reads back");
}

}  // namespace

// One charset per input: running all thirteen on every input made each run
// thirteen times the work (and 26 readers' allocations) for the same
// coverage, which the fuzzer reaches as well by mutating the first byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Charset charset = *Charset::from_code(data[0] % Charset::COUNT);
  const std::uint8_t control = data[1];
  const std::span<const std::uint8_t> input(data + 2, size - 2);
  fuzz_parse(input);
  fuzz_one_shot(charset, input);
  fuzz_reader(charset, false, input, control);
  fuzz_reader(charset, true, input, control);
  return 0;
}
