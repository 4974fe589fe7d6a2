// core/charset/decoding_reader.h: CharsetReader, a byte reader that yields
// the UTF-8 text of a byte source written in some charset.
//
// The source is a prefix of bytes the creator already holds, then an inner
// reader. Decoding is incremental (CharsetStreamDecoder): a sequence or unit
// split between two reads of the source is carried over, so the text does not
// depend on how the source cuts its bytes, and error positions count bytes
// from the start of the stream.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/charset/charset.h"
#include "core/charset/stream_decoder.h"
#include "core/error.h"
#include "core/panic.h"
#include "core/result.h"

namespace vorthal {

// CharsetReaderSource
//
// What a CharsetReader reads after its prefix: a reader whose read fills the
// start of a buffer and answers the count, 0 at the end of its bytes, or an
// I/O error.
template <class R>
concept CharsetReaderSource = requires(R& reader, std::span<std::uint8_t> buffer) {
  { reader.read(buffer) } -> std::same_as<Result<std::size_t, IoError>>;
};

// CharsetReaderState
//
// Everything of a CharsetReader but its inner reader: the prefix and how far
// it is read, the 65,536-byte input chunk, the stream decoder, the decoded
// text with its read cursor, the ended flag and the failure.
class CharsetReaderState {
 public:
  // The bytes asked of the source at a time, and the initial capacity of the
  // decoded text.
  static constexpr std::size_t CHUNK_SIZE = 65536;

  CharsetReaderState(std::vector<std::uint8_t> prefix, Charset charset, bool tolerant);

  // serve
  //
  // Copies decoded text not yet read into the buffer and answers the count;
  // answers 0 once the stream has ended and its text is read, and the failure
  // again after a failed decode. Otherwise empties the decoded text and
  // answers nothing: the caller refills.
  std::optional<Result<std::size_t, IoError>> serve(std::span<std::uint8_t> buffer);

  // next_prefix_slice
  //
  // The next at most CHUNK_SIZE bytes of the prefix; empty once it is used up.
  std::span<const std::uint8_t> next_prefix_slice();

  // The chunk the inner reader reads into.
  std::span<std::uint8_t> input_buffer() noexcept {
    return std::span<std::uint8_t>(input_.get(), CHUNK_SIZE);
  }

  // decode
  //
  // Decodes bytes that arrived from the source; no bytes end the stream
  // (a tolerant reader appends its carried bytes decoded with U+FFFD for what
  // cannot be read, a strict one fails when bytes are carried). A decoding
  // error becomes an I/O error of kind Other with the error's text.
  Result<void, IoError> decode(std::span<const std::uint8_t> bytes);

  // decode_error
  //
  // The decoding error (kind Codec) behind a failed read, whose text the I/O
  // error carries; nothing while no decode failed.
  const std::optional<Error>& decode_error() const noexcept { return decode_error_; }

 private:
  std::vector<std::uint8_t> prefix_;
  std::size_t prefix_read_ = 0;
  bool prefix_used_up_ = false;
  std::unique_ptr<std::uint8_t[]> input_;
  CharsetStreamDecoder decoder_;
  std::string output_;
  std::size_t cursor_ = 0;
  bool ended_ = false;
  std::optional<Error> decode_error_;
  std::optional<IoError> failure_;
};

// CharsetReader
//
// The decoding reader over an inner reader of type Inner. It owns the inner
// reader and closes nothing itself. Failures of the inner reader pass through
// unchanged (an interrupted read can be retried); a decoding failure is an
// I/O error of kind Other whose text is the Codec error's message, kept in
// decode_error(), and every later read answers it again. A reader belongs to
// one caller at a time.
template <CharsetReaderSource Inner>
class CharsetReader {
 public:
  // A reader in the given mode (strict, or tolerant: an incomplete unit at
  // the end of the stream reads as U+FFFD instead of failing).
  CharsetReader(std::vector<std::uint8_t> prefix, Inner inner, Charset charset, bool tolerant)
      : state_(std::move(prefix), charset, tolerant), inner_(std::move(inner)) {}

  // read
  //
  // Fills the start of the buffer with decoded text and answers the count; 0
  // at the end of the text. Small reads are served from the decoded text
  // without touching the source; the source is read in chunks of 65,536
  // bytes, first the prefix, then the inner reader.
  Result<std::size_t, IoError> read(std::span<std::uint8_t> buffer) {
    for (;;) {
      if (auto served = state_.serve(buffer)) return std::move(*served);
      std::span<const std::uint8_t> arrived = state_.next_prefix_slice();
      if (arrived.empty()) {
        const std::span<std::uint8_t> input = state_.input_buffer();
        VORTHAL_ASSIGN_OR_RETURN(const std::size_t count, inner_.read(input));
        VORTHAL_CHECK(count <= input.size(), "a byte reader reported more bytes than it was given");
        arrived = input.first(count);
      }
      VORTHAL_TRY(state_.decode(arrived));
    }
  }

  // read_exact
  //
  // Fills the whole buffer, retrying interrupted reads; a read of 0 bytes
  // before it is full fails with the UnexpectedEof error "failed to fill whole
  // buffer".
  Result<void, IoError> read_exact(std::span<std::uint8_t> buffer) {
    while (!buffer.empty()) {
      Result<std::size_t, IoError> got = read(buffer);
      if (!got.ok()) {
        if (got.error().kind() == IoKind::Interrupted) continue;
        return std::move(got).error();
      }
      if (*got == 0) return IoError(IoKind::UnexpectedEof, "failed to fill whole buffer");
      buffer = buffer.subspan(*got);
    }
    return {};
  }

  // read_to_end
  //
  // Appends the rest of the text to out, retrying interrupted reads, and
  // answers the count appended. On failure what was read stays in out.
  Result<std::size_t, IoError> read_to_end(std::vector<std::uint8_t>& out) {
    return read_to_end_of(out);
  }

  // read_to_string
  //
  // As read_to_end into a text; the appended bytes are checked as UTF-8, and
  // when they are not, they are taken back and the read fails with the
  // InvalidData error "stream did not contain valid UTF-8".
  Result<std::size_t, IoError> read_to_string(std::string& out);

  // read_vectored
  //
  // Reads into the first non-empty buffer only.
  Result<std::size_t, IoError> read_vectored(std::span<const std::span<std::uint8_t>> buffers) {
    for (const std::span<std::uint8_t> buffer : buffers) {
      if (!buffer.empty()) return read(buffer);
    }
    return read(std::span<std::uint8_t>());
  }

  // decode_error
  //
  // The Codec error behind a failed read (see CharsetReaderState).
  const std::optional<Error>& decode_error() const noexcept { return state_.decode_error(); }

 private:
  template <class Buffer>
  Result<std::size_t, IoError> read_to_end_of(Buffer& out) {
    const std::size_t start = out.size();
    for (;;) {
      const std::size_t used = out.size();
      out.resize(used + CharsetReaderState::CHUNK_SIZE);
      Result<std::size_t, IoError> got = read(std::span<std::uint8_t>(
          reinterpret_cast<std::uint8_t*>(out.data()) + used, CharsetReaderState::CHUNK_SIZE));
      if (!got.ok()) {
        out.resize(used);
        if (got.error().kind() == IoKind::Interrupted) continue;
        return std::move(got).error();
      }
      out.resize(used + *got);
      if (*got == 0) return out.size() - start;
    }
  }

  CharsetReaderState state_;
  Inner inner_;
};

// charset_reader_is_utf8
//
// Whether the bytes are UTF-8 (the check of CharsetReader::read_to_string).
bool charset_reader_is_utf8(std::span<const std::uint8_t> bytes) noexcept;

template <CharsetReaderSource Inner>
Result<std::size_t, IoError> CharsetReader<Inner>::read_to_string(std::string& out) {
  const std::size_t start = out.size();
  Result<std::size_t, IoError> got = read_to_end_of(out);
  const std::span<const std::uint8_t> appended(
      reinterpret_cast<const std::uint8_t*>(out.data()) + start, out.size() - start);
  if (!charset_reader_is_utf8(appended)) {
    out.resize(start);
    return IoError(IoKind::InvalidData, "stream did not contain valid UTF-8");
  }
  return got;
}

}  // namespace vorthal
