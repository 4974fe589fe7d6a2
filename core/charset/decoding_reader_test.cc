#include "core/charset/decoding_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorthal::charset_decoding_reader_test {
namespace {

std::vector<std::uint8_t> reader_test_bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// An inner reader that answers its steps in order: each piece of bytes is
// handed out in as many reads as the buffers take, each error once; then 0.
class CharsetScriptedReader {
 public:
  using Step = std::variant<std::string, IoError>;

  explicit CharsetScriptedReader(std::vector<Step> steps, int* reads = nullptr)
      : steps_(steps.begin(), steps.end()), reads_(reads) {}

  Result<std::size_t, IoError> read(std::span<std::uint8_t> buffer) {
    if (reads_ != nullptr) ++*reads_;
    while (!steps_.empty()) {
      if (auto* error = std::get_if<IoError>(&steps_.front())) {
        IoError failure = *error;
        steps_.pop_front();
        return failure;
      }
      std::string& piece = std::get<std::string>(steps_.front());
      if (piece.empty()) {
        steps_.pop_front();
        continue;
      }
      const std::size_t count = std::min(buffer.size(), piece.size());
      std::memcpy(buffer.data(), piece.data(), count);
      piece.erase(0, count);
      return count;
    }
    return std::size_t{0};
  }

 private:
  std::deque<Step> steps_;
  int* reads_;
};

using CharsetTestReader = CharsetReader<CharsetScriptedReader>;

// Reads everything in reads of `size` bytes; answers the text and the first
// error, if any.
struct CharsetReadOutcome {
  std::string text;
  std::optional<IoError> error;
};

CharsetReadOutcome reader_test_read_all(CharsetTestReader& reader, std::size_t size) {
  CharsetReadOutcome outcome;
  std::vector<std::uint8_t> buffer(size);
  for (;;) {
    Result<std::size_t, IoError> got = reader.read(buffer);
    if (!got.ok()) {
      outcome.error = got.error();
      return outcome;
    }
    if (*got == 0) return outcome;
    outcome.text.append(reinterpret_cast<const char*>(buffer.data()), *got);
  }
}

TEST(CharsetReaderTest, JoinsUnitsSplitBetweenReadsAndThePrefix) {
  // U+1F600 as a surrogate pair cut in the middle of its high unit, between
  // the prefix and the inner reader, and between two inner reads.
  const std::string_view text("A\0\x3D\xD8\x00\xDE" "B\0\x3D\xD8\x00\xDE", 12);
  for (std::size_t prefix = 0; prefix <= text.size(); ++prefix) {
    for (std::size_t cut = prefix; cut <= text.size(); ++cut) {
      CharsetScriptedReader inner(
          {std::string(text.substr(prefix, cut - prefix)), std::string(text.substr(cut))});
      CharsetTestReader reader(reader_test_bytes(text.substr(0, prefix)), std::move(inner),
                               Charset::Utf16Le, false);
      const CharsetReadOutcome outcome = reader_test_read_all(reader, 3);
      EXPECT_FALSE(outcome.error.has_value()) << prefix << " " << cut;
      EXPECT_EQ(outcome.text, "A😀B😀") << prefix << " " << cut;
    }
  }
}

TEST(CharsetReaderTest, StrictErrorCountsFromTheStreamStart) {
  std::string source(100000, 'a');
  source[70000] = '\x81';
  CharsetTestReader reader({}, CharsetScriptedReader({source}), Charset::Windows1252, false);
  const CharsetReadOutcome outcome = reader_test_read_all(reader, 4096);
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->kind(), IoKind::Other);
  const std::string message =
      "invalid windows-1252 data at byte 70000: expected a byte this charset assigns, got 0x81";
  EXPECT_EQ(outcome.error->text(), message);
  ASSERT_TRUE(reader.decode_error().has_value());
  EXPECT_EQ(reader.decode_error()->kind(), ErrorKind::Codec);
  EXPECT_EQ(reader.decode_error()->fields<ErrorKind::Codec>().position, 70000u);
  // The text served before the error is the text before the failing chunk.
  EXPECT_EQ(outcome.text, std::string(65536, 'a'));

  // A failed reader keeps failing: it never skips the bytes it could not read.
  std::uint8_t byte;
  Result<std::size_t, IoError> again = reader.read(std::span<std::uint8_t>(&byte, 1));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().text(), message);
}

TEST(CharsetReaderTest, EndOfTheStreamInsideASequence) {
  const struct {
    bool tolerant;
    std::string text;
    std::optional<std::string> error;
  } cases[] = {
      {false, "ab",
       "invalid utf-8 data at byte 2: expected a whole UTF-8 sequence, got the end of the input"},
      {true, "ab\uFFFD", std::nullopt},
  };
  for (const auto& c : cases) {
    CharsetTestReader reader(reader_test_bytes("a"), CharsetScriptedReader({"b\xE2", "\x82"}),
                             Charset::Utf8, c.tolerant);
    const CharsetReadOutcome outcome = reader_test_read_all(reader, 64);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.error.has_value(), c.error.has_value());
    if (outcome.error && c.error) {
      EXPECT_EQ(outcome.error->kind(), IoKind::Other);
      EXPECT_EQ(outcome.error->text(), *c.error);
    }
  }
}

TEST(CharsetReaderTest, ServesSmallReadsFromDecodedText) {
  int reads = 0;
  const std::string source = "Gr\xFC\xDF" "e aus K\xF6ln \x80 " + std::string(70000, 'x');
  CharsetTestReader reader(reader_test_bytes("\xAB"), CharsetScriptedReader({source}, &reads),
                           Charset::Windows1252, false);
  const CharsetReadOutcome outcome = reader_test_read_all(reader, 1);
  EXPECT_FALSE(outcome.error.has_value());
  EXPECT_EQ(outcome.text, "«Grüße aus Köln € " + std::string(70000, 'x'));
  // Two chunks of the source, and the empty read that ends it.
  EXPECT_EQ(reads, 3);

  CharsetTestReader empty({}, CharsetScriptedReader({}), Charset::Utf16Be, false);
  std::uint8_t buffer[8];
  Result<std::size_t, IoError> got = empty.read(buffer);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, 0u);
}

TEST(CharsetReaderTest, InnerFailuresPassThroughUnchanged) {
  CharsetTestReader reader(
      {}, CharsetScriptedReader({"ab", IoError(IoKind::PermissionDenied, "no entry")}),
      Charset::Iso8859_1, false);
  const CharsetReadOutcome outcome = reader_test_read_all(reader, 64);
  EXPECT_EQ(outcome.text, "ab");
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->kind(), IoKind::PermissionDenied);
  EXPECT_EQ(outcome.error->text(), "no entry");
  EXPECT_FALSE(reader.decode_error().has_value());
}

TEST(CharsetReaderTest, ReaderOperationsBuiltOnRead) {
  const IoError interrupted(IoKind::Interrupted, "interrupted");
  CharsetTestReader reader(
      {}, CharsetScriptedReader({"\xE9t\xE9", interrupted, " ok", interrupted, "!"}),
      Charset::Iso8859_1, false);
  std::uint8_t exact[6];
  ASSERT_TRUE(reader.read_exact(exact).ok());
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(exact), 6), "été ");

  std::uint8_t first[2];
  std::uint8_t second[8];
  const std::span<std::uint8_t> buffers[] = {std::span<std::uint8_t>(), first, second};
  Result<std::size_t, IoError> vectored = reader.read_vectored(buffers);
  ASSERT_TRUE(vectored.ok());
  EXPECT_EQ(*vectored, 2u);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(first), 2), "ok");

  std::string rest = ">";
  Result<std::size_t, IoError> to_end = reader.read_to_string(rest);
  ASSERT_TRUE(to_end.ok());
  EXPECT_EQ(*to_end, 1u);
  EXPECT_EQ(rest, ">!");

  Result<void, IoError> short_read = reader.read_exact(exact);
  ASSERT_FALSE(short_read.ok());
  EXPECT_EQ(short_read.error().kind(), IoKind::UnexpectedEof);
  EXPECT_EQ(short_read.error().text(), "failed to fill whole buffer");

  CharsetTestReader bytes({}, CharsetScriptedReader({std::string("\x3D\xD8\x00\xDE", 4)}),
                          Charset::Utf16Le, false);
  std::vector<std::uint8_t> all;
  Result<std::size_t, IoError> read = bytes.read_to_end(all);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(std::string(all.begin(), all.end()), "😀");
}

}  // namespace
}  // namespace vorthal::charset_decoding_reader_test
