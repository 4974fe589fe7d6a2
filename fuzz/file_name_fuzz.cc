// fuzz/file_name_fuzz.cc: runs the file-name operations of path texts and the
// media-type readers over the input, and checks what must hold whatever the
// bytes:
//   - the file name ends the path, the stem and extension split it at a dot,
//     the extension-free base starts it;
//   - the segment walk ends, and its segments are non-empty and hold no "/";
//     the normalised segments hold no "." and no ".." after a kept name, and
//     joining normalises to a fixed point;
//   - an edit either succeeds with the file name it promises, or fails with a
//     Parse error of its targets inside its argument and changes nothing;
//   - clearing extensions leaves none, and a second clear does nothing;
//   - MediaType::from_str never crashes, fails with Parse errors inside the
//     input, and what it reads prints to a text that reads back equal;
//   - a media type inferred from a name, given to set_media_type, is inferred
//     again from the new name.
// The input is a control byte, then a path, a line feed and an argument.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/mime_type/media_type.h"
#include "core/uri/file_name.h"

namespace {

using namespace vorthal;

void file_name_fuzz_check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// A Parse error under one of the targets at a position up to `last`.
void file_name_fuzz_error(const Error& error, std::initializer_list<std::string_view> targets,
                          std::uint64_t last) {
  file_name_fuzz_check(error.kind() == ErrorKind::Parse, "a failure is a Parse error");
  const auto& f = error.fields<ErrorKind::Parse>();
  bool known = false;
  for (std::string_view target : targets) known = known || f.target.view() == target;
  file_name_fuzz_check(known, "the error names one of the operation's targets");
  file_name_fuzz_check(f.position <= last, "the error lies inside the input");
  file_name_fuzz_check(!f.reason.empty(), "the error has a reason");
  (void)error.message();
}

void file_name_fuzz_reads(std::string_view path) {
  const auto name = file_name(path);
  file_name_fuzz_check(name.has_value() == (!path.empty() && path.back() != '/'),
                       "a path has a file name unless empty or ending with /");
  if (name) {
    file_name_fuzz_check(path.ends_with(*name) && name->find('/') == std::string_view::npos,
                         "the file name is the last segment");
    const auto s = stem(path);
    const auto e = extension(path);
    file_name_fuzz_check(s && name->starts_with(*s), "the stem starts the name");
    if (e) {
      file_name_fuzz_check(s->size() + 1 + e->size() == name->size() &&
                               (*name)[s->size()] == '.' && e->find('.') == std::string_view::npos,
                           "stem, dot and extension make the name");
    } else {
      file_name_fuzz_check(*s == *name, "without an extension the stem is the name");
    }
    file_name_fuzz_check(name->starts_with(extension_free_base(*name)), "the base starts the name");
    for (std::string_view piece : file_name_extensions(*name)) {
      file_name_fuzz_check(piece.find('.') == std::string_view::npos, "extensions hold no dot");
    }
  }

  std::size_t start = 0;
  while (const auto segment = next_segment(path, start)) {
    file_name_fuzz_check(segment->end > start && segment->end <= path.size(),
                         "the walk moves forward");
    file_name_fuzz_check(!segment->text.empty() && segment->text.find('/') == std::string_view::npos,
                         "segments are non-empty and hold no /");
    file_name_fuzz_check(contains_segment(path, segment->text), "a walked segment is contained");
    start = segment->end;
  }

  const bool absolute = path.starts_with('/');
  bool named = false;
  for (const SegmentSpan& span : normalized_segments(path)) {
    file_name_fuzz_check(span.offset + span.length <= path.size(), "spans lie in the text");
    const std::string_view text = path.substr(span.offset, span.length);
    file_name_fuzz_check(!text.empty() && text != "." && text.find('/') == std::string_view::npos,
                         "normalised segments are names or ..");
    if (text == "..") {
      file_name_fuzz_check(!absolute && !named, ".. only leads a relative path");
    } else {
      named = true;
    }
  }
  if (const auto parent = path_parent(path)) {
    file_name_fuzz_check(normalized_parts(*parent).segments.size() + 1 ==
                             normalized_parts(path).segments.size(),
                         "the parent has one segment less");
  }
}

void file_name_fuzz_join(std::string_view base, std::string_view relative) {
  const std::string joined = join_path(base, relative);
  file_name_fuzz_check(join_path("", joined) == joined, "a joined path is normalised");
}

// One edit on a copy of the path: success keeps a file name, failure changes
// nothing.
template <class Edit>
void file_name_fuzz_edit(std::string_view path, std::initializer_list<std::string_view> targets,
                         std::uint64_t last, Edit edit) {
  std::string edited(path);
  const Result<void> done = edit(edited);
  if (done.ok()) {
    file_name_fuzz_check(file_name(edited).has_value(), "an edited path has a file name");
  } else {
    file_name_fuzz_error(done.error(), targets, last);
    file_name_fuzz_check(edited == path, "a refused edit changes nothing");
  }
}

void file_name_fuzz_edits(std::string_view path, std::string_view argument) {
  file_name_fuzz_edit(path, {"uri file name"}, argument.size(),
                      [&](std::string& p) { return set_file_name(p, argument); });
  file_name_fuzz_edit(path, {"uri file stem"}, argument.size(),
                      [&](std::string& p) { return set_stem(p, argument); });
  file_name_fuzz_edit(path, {"uri extension"}, argument.size(), [&](std::string& p) {
    const Result<void> done = set_extension(p, argument);
    if (done.ok()) {
      file_name_fuzz_check(extension(p).has_value(), "a set extension is the extension");
    }
    return done;
  });
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0; at <= argument.size();) {
    const std::size_t comma = argument.find(',', at);
    const std::size_t end = comma == std::string_view::npos ? argument.size() : comma;
    pieces.push_back(argument.substr(at, end - at));
    at = end + 1;
  }
  file_name_fuzz_edit(path, {"uri extension", "uri extensions"}, argument.size(),
                      [&](std::string& p) { return set_extensions(p, pieces); });

  std::string cleared(path);
  if (clear_extensions(cleared)) {
    file_name_fuzz_check(file_name_extensions(*file_name(cleared)).empty(),
                         "cleared extensions leave none");
    std::string again = cleared;
    file_name_fuzz_check(!clear_extensions(again) && again == cleared, "clearing twice is a no-op");
  } else {
    file_name_fuzz_check(cleared == path, "a clear that answers false changes nothing");
  }
  std::string removed(path);
  if (remove_extension(removed)) {
    file_name_fuzz_check(removed.size() < path.size() && path.starts_with(removed),
                         "removing an extension cuts the path");
  } else {
    file_name_fuzz_check(removed == path, "a remove that answers false changes nothing");
  }
}

void file_name_fuzz_media(std::string_view path, std::string_view text) {
  const Result<MediaType> read = MediaType::from_str(text);
  if (!read.ok()) {
    file_name_fuzz_error(read.error(), {"media type", "MIME type", "MIME extension", "charset"},
                         text.size());
  } else {
    for (const MimeType& coding : read->encodings()) {
      file_name_fuzz_check(coding.is_encoding(), "codings are encodings");
    }
    const std::string printed = read->to_string();
    const MimeType& mime = read->mime_type();
    // A custom type with a dot in its subtype and no attributes reads back as
    // a path unless its top level is a registered one.
    const bool path_like = !mime.is_known() && printed.find(';') == std::string::npos &&
                           mime.subtype().find('.') != std::string_view::npos;
    if (!path_like) {
      const Result<MediaType> again = MediaType::from_str(printed);
      file_name_fuzz_check(again.ok() && *again == *read, "the text form reads back");
    }
  }

  const MediaType inferred = MediaType::from_file_name(path);
  file_name_fuzz_check(!inferred.charset() && inferred.mime_type().is_known(),
                       "a name gives a known type and no charset");
  for (const MimeType& coding : inferred.encodings()) {
    file_name_fuzz_check(coding.is_encoding(), "inferred codings are encodings");
  }
  const std::uint8_t coding = content_coding_from_path_name(path);
  file_name_fuzz_check(coding == 0 || coding == 1 || coding == 2 || coding == 4,
                       "a coding number is 0, 1, 2 or 4");

  std::string renamed(path);
  const Result<void> set = set_media_type(renamed, inferred);
  if (set.ok()) {
    const std::string_view name = *file_name(renamed);
    if (name.find('\\') == std::string_view::npos) {
      file_name_fuzz_check(MediaType::from_file_name(renamed) == inferred,
                           "the extensions of a media type stand for it");
    }
  } else {
    file_name_fuzz_error(set.error(), {"uri extensions", "uri extension"}, 0);
    file_name_fuzz_check(renamed == path, "a refused edit changes nothing");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t newline = input.find('\n');
  const std::string_view path = input.substr(0, newline);
  const std::string_view argument =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  file_name_fuzz_reads(path);
  file_name_fuzz_join(path, argument);
  if ((control & 1) != 0) file_name_fuzz_edits(path, argument);
  file_name_fuzz_media(path, (control & 2) != 0 ? argument : input);
  return 0;
}
