// The file-name operations of a Uri: the path-text operations of
// core/uri/file_name.h applied to its path.
#include <string>

#include "core/uri/file_name.h"
#include "core/uri/uri.h"

namespace vorthal {

namespace {

// Replaces the path of the value by the edited text, with a leading "/" when
// the value has an authority and the text is empty or relative.
Result<void> store_edited_path(Uri& uri, std::string path) {
  if (uri.has_authority() && (path.empty() || path.front() != '/')) path.insert(0, 1, '/');
  return uri.replace_path(SmallString(path));
}

template <class Edit>
Result<void> edit_uri_path(Uri& uri, Edit&& edit) {
  std::string path(uri.path());
  VORTHAL_TRY(edit(path));
  return store_edited_path(uri, std::move(path));
}

}  // namespace

std::optional<std::string_view> Uri::file_name() const noexcept { return vorthal::file_name(path()); }

std::optional<std::string_view> Uri::stem() const noexcept { return vorthal::stem(path()); }

std::optional<std::string_view> Uri::extension() const noexcept {
  return vorthal::extension(path());
}

std::vector<std::string_view> Uri::extensions() const {
  const auto name = file_name();
  if (!name) return {};
  return file_name_extensions(*name);
}

Result<void> Uri::set_file_name(std::string_view name) {
  return edit_uri_path(*this, [&](std::string& path) { return vorthal::set_file_name(path, name); });
}

Result<void> Uri::set_stem(std::string_view stem) {
  return edit_uri_path(*this, [&](std::string& path) { return vorthal::set_stem(path, stem); });
}

Result<void> Uri::set_extension(std::string_view extension) {
  return edit_uri_path(*this,
                       [&](std::string& path) { return vorthal::set_extension(path, extension); });
}

Result<void> Uri::set_extensions(std::span<const std::string_view> extensions) {
  return edit_uri_path(*this,
                       [&](std::string& path) { return vorthal::set_extensions(path, extensions); });
}

Result<void> Uri::set_mime_type(const MimeType& mime) {
  return edit_uri_path(*this, [&](std::string& path) { return vorthal::set_mime_type(path, mime); });
}

Result<void> Uri::set_media_type(const MediaType& media) {
  return edit_uri_path(*this,
                       [&](std::string& path) { return vorthal::set_media_type(path, media); });
}

bool Uri::clear_extensions() {
  std::string path(this->path());
  if (!vorthal::clear_extensions(path)) return false;
  return store_edited_path(*this, std::move(path)).ok();
}

bool Uri::remove_extension() {
  std::string path(this->path());
  if (!vorthal::remove_extension(path)) return false;
  return store_edited_path(*this, std::move(path)).ok();
}

}  // namespace vorthal
