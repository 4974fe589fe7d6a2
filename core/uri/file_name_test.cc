#include "core/uri/file_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/mime_type/media_type.h"
#include "core/mime_type/mime_type.h"

namespace vorthal::uri_file_name_test {
namespace {

using K = KnownMimeType;
using Text = std::optional<std::string_view>;

void expect_parse_error(const Result<void>& result, std::string_view target,
                        std::uint64_t position, std::string_view reason) {
  ASSERT_FALSE(result.ok());
  ASSERT_EQ(result.error().kind(), ErrorKind::Parse) << result.error().debug();
  const auto& f = result.error().fields<ErrorKind::Parse>();
  EXPECT_EQ(f.target.view(), target);
  EXPECT_EQ(f.position, position);
  EXPECT_EQ(f.reason, reason);
}

TEST(FileNameTest, SplitsTheLastSegmentIntoStemAndExtension) {
  const struct {
    std::string_view path;
    Text name, stem, extension, base;
  } cases[] = {
      {"dir/file.tar.gz", "file.tar.gz", "file.tar", "gz", "file"},
      {"/a/b/c.csv", "c.csv", "c", "csv", "c"},
      {"plain", "plain", "plain", std::nullopt, "plain"},
      {".profile", ".profile", ".profile", std::nullopt, ".profile"},
      {"x/.config.json", ".config.json", ".config", "json", ".config"},
      {"data.", "data.", "data.", std::nullopt, "data."},
      {"..", "..", "..", std::nullopt, ".."},
      {"..x", "..x", ".", "x", "."},
      {"a.b.", "a.b.", "a.b.", std::nullopt, "a"},
      {"a%2Eb.txt", "a%2Eb.txt", "a%2Eb", "txt", "a%2Eb"},
      {"dir/", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"/", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(file_name(c.path), c.name);
    EXPECT_EQ(stem(c.path), c.stem);
    EXPECT_EQ(extension(c.path), c.extension);
    if (c.name) {
      EXPECT_EQ(extension_free_base(*c.name), *c.base);
    }
  }
}

TEST(FileNameTest, ListsEveryExtensionOfAName) {
  const struct {
    std::string_view name;
    std::vector<std::string_view> extensions;
  } cases[] = {
      {"archive.tar.gz", {"tar", "gz"}},
      {".bashrc", {}},
      {".config.json", {"json"}},
      {"name.", {}},
      {"a.b.", {"b", ""}},
      {"a..b", {"", "b"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(file_name_extensions(c.name), c.extensions);
  }
}

TEST(FileNameTest, WalksAndFindsSegments) {
  std::vector<std::string_view> seen;
  std::vector<std::size_t> ends;
  const std::string_view path = "//a//bc/d/";
  std::size_t start = 0;
  while (const auto segment = next_segment(path, start)) {
    seen.push_back(segment->text);
    ends.push_back(segment->end);
    start = segment->end;
  }
  EXPECT_EQ(seen, (std::vector<std::string_view>{"a", "bc", "d"}));
  EXPECT_EQ(ends, (std::vector<std::size_t>{3, 7, 9}));
  EXPECT_FALSE(next_segment("///", 0));
  EXPECT_FALSE(next_segment("ab", 2));
  EXPECT_FALSE(next_segment("ab", 7));

  EXPECT_TRUE(contains_segment("a//b/", "b"));
  EXPECT_TRUE(contains_segment("a//b/", "a"));
  EXPECT_FALSE(contains_segment("a//b/", ""));
  EXPECT_FALSE(contains_segment("a//b/", "a/"));
  EXPECT_FALSE(contains_segment("ab/c", "b"));
}

TEST(FileNameTest, NormalizesSegments) {
  const struct {
    std::string_view path;
    std::vector<std::string> parts;
    bool absolute;
    std::optional<std::string> parent;
  } cases[] = {
      {"a/./b/../c", {"a", "c"}, false, "a"},
      {"../x", {"..", "x"}, false, ".."},
      {"a/../../b", {"..", "b"}, false, ".."},
      {"/../a", {"a"}, true, "/"},
      {"/a/b", {"a", "b"}, true, "/a"},
      {"/a/b/", {"a", "b"}, true, "/a"},
      {"a", {"a"}, false, ""},
      {"../..", {"..", ".."}, false, ".."},
      {"a/..", {}, false, std::nullopt},
      {"/", {}, true, std::nullopt},
      {"", {}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const NormalizedParts parts = normalized_parts(c.path);
    EXPECT_EQ(parts.segments, c.parts);
    EXPECT_EQ(parts.absolute, c.absolute);
    EXPECT_EQ(path_parent(c.path), c.parent);
    // The spans point into the text as given.
    const std::vector<SegmentSpan> spans = normalized_segments(c.path);
    ASSERT_EQ(spans.size(), c.parts.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(c.path.substr(spans[i].offset, spans[i].length), c.parts[i]);
    }
  }
}

TEST(FileNameTest, JoinsPaths) {
  const struct {
    std::string_view base, relative, joined;
  } cases[] = {
      {"/a/b", "../c", "/a/c"},
      {"a", "/x", "/x"},
      {"a", "b/", "a/b/"},
      {"a/", "b", "a/b"},
      {"", "b", "b"},
      {"a", "", "a"},
      {"/", "", "/"},
      {"/a", "../../..", "/"},
      {"a", "../..", ".."},
      {"a", "../", ""},
      {"/a/", "./", "/a/"},
      {"/", "../", "/"},
      {"x//y", ".//z/", "x/y/z/"},
      {"a/b", "/../c/./d/", "/c/d/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " + " + std::string(c.relative));
    EXPECT_EQ(join_path(c.base, c.relative), c.joined);
  }
}

// One edit of a path and what it gives: the new path and the answer, or an
// error and the path unchanged.
TEST(FileNameTest, EditsTheFileName) {
  struct Edit {
    std::string_view path;
    std::function<Result<void>(std::string&)> edit;
    std::string_view expected;
  };
  auto ext = [](std::string_view e) {
    return [e](std::string& p) { return set_extension(p, e); };
  };
  auto name = [](std::string_view n) {
    return [n](std::string& p) { return set_file_name(p, n); };
  };
  auto new_stem = [](std::string_view s) {
    return [s](std::string& p) { return set_stem(p, s); };
  };
  auto exts = [](std::vector<std::string_view> list) {
    return [list](std::string& p) { return set_extensions(p, list); };
  };
  const Edit cases[] = {
      {"dir/file.tar.gz", ext("zst"), "dir/file.tar.zst"},
      {".profile", ext("bak"), ".profile.bak"},
      {"data.", ext("csv"), "data..csv"},
      {"a", ext("%7e"), "a.%7E"},
      {"dir/", name("x"), "dir/x"},
      {"", name("x"), "x"},
      {"a/b/c.txt", name("d.csv"), "a/b/d.csv"},
      {"a.b.c", new_stem("new"), "new.c"},
      {"a", new_stem("new"), "new"},
      {"/x/.profile", new_stem("p"), "/x/p"},
      {"a.b.c", exts({}), "a"},
      {"a.b.c", exts({"x", "y"}), "a.x.y"},
      {".config.json", exts({"yaml"}), ".config.yaml"},
      {"plain", exts({"x"}), "plain.x"},
  };
  for (const Edit& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " -> " + std::string(c.expected));
    std::string path(c.path);
    const Result<void> done = c.edit(path);
    ASSERT_TRUE(done.ok()) << done.error().message();
    EXPECT_EQ(path, c.expected);
  }
}

TEST(FileNameTest, RefusedEditsChangeNothing) {
  struct Refusal {
    std::string_view path;
    std::function<Result<void>(std::string&)> edit;
    std::string_view target;
    std::uint64_t position;
    std::string_view reason;
  };
  const std::vector<std::string_view> dotted = {"a.b"};
  const std::vector<std::string_view> second_bad = {"ok", "", "x"};
  const Refusal cases[] = {
      {"dir/", [](std::string& p) { return set_extension(p, "x"); }, "uri extension", 0,
       "filename extension requires an existing file name"},
      {"f.txt", [](std::string& p) { return set_extension(p, ""); }, "uri extension", 0,
       "filename extension must not be empty"},
      {"f.txt", [](std::string& p) { return set_extension(p, "t.gz"); }, "uri extension", 1,
       "filename extension must not contain a dot"},
      // The text is checked before the file name is required.
      {"dir/", [](std::string& p) { return set_extension(p, "a.b"); }, "uri extension", 1,
       "filename extension must not contain a dot"},
      {"f.txt", [](std::string& p) { return set_extension(p, "a/b"); }, "uri extension", 1,
       "resource path value must contain exactly one segment"},
      {"f.txt", [](std::string& p) { return set_extension(p, "a%zz"); }, "uri extension", 1,
       "percent escape must contain exactly two hexadecimal digits"},
      {"f.txt", [](std::string& p) { return set_extension(p, "a b"); }, "uri extension", 1,
       "character is not permitted in this URI component"},
      {"f.txt", [](std::string& p) { return set_file_name(p, "a/b"); }, "uri file name", 1,
       "resource path value must contain exactly one segment"},
      {"f.txt", [](std::string& p) { return set_file_name(p, ""); }, "uri file name", 0,
       "file name must not be empty"},
      {"f.txt", [](std::string& p) { return set_file_name(p, ".."); }, "uri file name", 0,
       "a dot segment addresses a directory rather than naming a resource"},
      {"f.txt", [](std::string& p) { return set_file_name(p, "caf\xc3\xa9"); }, "uri file name",
       3, "character is not permitted in this URI component"},
      {"f.txt", [](std::string& p) { return set_stem(p, ".."); }, "uri file stem", 0,
       "a dot segment addresses a directory rather than naming a resource"},
      {"f.txt", [](std::string& p) { return set_stem(p, ""); }, "uri file stem", 0,
       "file stem must not be empty"},
      {"dir/", [](std::string& p) { return set_stem(p, "x"); }, "uri file stem", 0,
       "file stem requires an existing file name"},
      {"dir/", [&](std::string& p) { return set_extensions(p, dotted); }, "uri extension", 1,
       "filename extension must not contain a dot"},
      {"f.txt", [&](std::string& p) { return set_extensions(p, second_bad); }, "uri extension",
       0, "filename extension must not be empty"},
      {"dir/", [](std::string& p) { return set_extensions(p, {}); }, "uri extensions", 0,
       "filename extensions require an existing file name"},
      // Clearing the extensions of ..json would leave the dot segment ".".
      {"dir/..json", [](std::string& p) { return set_extensions(p, {}); }, "uri extensions", 0,
       "a dot segment addresses a directory rather than naming a resource"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(std::string(c.path) + ": " + std::string(c.reason));
    std::string path(c.path);
    expect_parse_error(c.edit(path), c.target, c.position, c.reason);
    EXPECT_EQ(path, c.path);
  }
}

TEST(FileNameTest, ExtensionsFromMimeAndMediaTypes) {
  std::string path = "data.old.csv";
  MediaType parquet_zstd(MimeType::PARQUET);
  ASSERT_TRUE(parquet_zstd.push_encoding(MimeType::ZSTD).ok());
  ASSERT_TRUE(set_media_type(path, parquet_zstd).ok());
  EXPECT_EQ(path, "data.parquet.zst");

  ASSERT_TRUE(set_media_type(path, MediaType(MimeType::JSON)).ok());
  EXPECT_EQ(path, "data.json");

  MediaType two(MimeType::TAR);
  ASSERT_TRUE(two.push_encoding(MimeType::GZIP).ok());
  ASSERT_TRUE(two.push_encoding(MimeType::COMPRESS).ok());
  ASSERT_TRUE(set_media_type(path, two).ok());
  EXPECT_EQ(path, "data.tar.gz.Z");

  ASSERT_TRUE(set_mime_type(path, MimeType::GZIP).ok());
  EXPECT_EQ(path, "data.tar.gz.gz");

  const Result<MimeType> custom = MimeType::from_str("application/vnd.acme+json", "MIME type", 0);
  ASSERT_TRUE(custom.ok());
  ASSERT_TRUE(set_mime_type(path, *custom).ok());
  EXPECT_EQ(path, "data.tar.gz.json");

  // A type without a preferred extension is refused before anything else,
  // even on a path without a file name.
  for (std::string_view start : {"data.csv", "dir/"}) {
    std::string p(start);
    expect_parse_error(set_mime_type(p, MimeType::KEYVALUE), "MIME type", 0,
                       "MIME type has no preferred filename extension");
    expect_parse_error(set_media_type(p, MediaType(MimeType::FIX)), "MIME type", 0,
                       "MIME type has no preferred filename extension");
    EXPECT_EQ(p, start);
  }
  std::string folder = "dir/";
  expect_parse_error(set_media_type(folder, MediaType(MimeType::CSV)), "uri extensions", 0,
                     "filename extensions require an existing file name");
  expect_parse_error(set_mime_type(folder, MimeType::CSV), "uri extension", 0,
                     "filename extension requires an existing file name");
  EXPECT_EQ(folder, "dir/");
}

TEST(FileNameTest, ClearsAndRemovesExtensions) {
  const struct {
    std::string_view path;
    bool cleared;
    std::string_view after_clear;
    bool removed;
    std::string_view after_remove;
  } cases[] = {
      {"dir/file.tar.gz", true, "dir/file", true, "dir/file.tar"},
      {".profile", false, ".profile", false, ".profile"},
      {"..x", false, "..x", false, "..x"},
      {"...x", false, "...x", false, "...x"},
      {".config.json", true, ".config", true, ".config"},
      {"a.", false, "a.", false, "a."},
      {"a.b.", true, "a", false, "a.b."},
      {"plain", false, "plain", false, "plain"},
      {"dir/", false, "dir/", false, "dir/"},
      {"", false, "", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string cleared(c.path);
    EXPECT_EQ(clear_extensions(cleared), c.cleared);
    EXPECT_EQ(cleared, c.after_clear);
    std::string removed(c.path);
    EXPECT_EQ(remove_extension(removed), c.removed);
    EXPECT_EQ(removed, c.after_remove);
  }
}

}  // namespace
}  // namespace vorthal::uri_file_name_test
