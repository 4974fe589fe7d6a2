// core/error.cc: builders, messages and debug forms of Error and of the errors
// it wraps.
#include "core/error.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <ostream>

#include "core/panic.h"
#include "core/quoted.h"
#include "core/string/location_mask.h"

namespace vorthal {
namespace {

// Debug forms. Every piece is rendered at indentation 0; a piece embedded in
// an expanded form has its continuation lines indented by four more spaces.
// Quoted texts never hold a raw line feed, so every line feed is a line break
// of the form.

constexpr std::string_view ERROR_DEBUG_INDENT = "    ";

void append_error_debug_indented(std::string& out, std::string_view piece) {
  std::size_t start = 0;
  while (true) {
    const std::size_t line_feed = piece.find('\n', start);
    if (line_feed == std::string_view::npos) break;
    out.append(piece.substr(start, line_feed + 1 - start));
    out.append(ERROR_DEBUG_INDENT);
    start = line_feed + 1;
  }
  out.append(piece.substr(start));
}

struct ErrorDebugField {
  std::string_view name;
  std::string value;  // its debug form, rendered with the same pretty flag
};

// Name { a: x, b: y }, or expanded with one field a line.
std::string error_debug_struct(std::string_view name, std::initializer_list<ErrorDebugField> fields,
                         bool pretty) {
  std::string out(name);
  out += pretty ? " {\n" : " { ";
  bool first = true;
  for (const ErrorDebugField& field : fields) {
    if (pretty) {
      out += ERROR_DEBUG_INDENT;
    } else if (!first) {
      out += ", ";
    }
    first = false;
    out += field.name;
    out += ": ";
    if (pretty) {
      append_error_debug_indented(out, field.value);
      out += ",\n";
    } else {
      out += field.value;
    }
  }
  out += pretty ? "}" : " }";
  return out;
}

// Name(x), or expanded with the value on a line of its own.
std::string error_debug_tuple(std::string_view name, std::string_view value, bool pretty) {
  std::string out(name);
  if (pretty) {
    out += "(\n";
    out += ERROR_DEBUG_INDENT;
    append_error_debug_indented(out, value);
    out += ",\n)";
  } else {
    out += '(';
    out += value;
    out += ')';
  }
  return out;
}

std::string error_debug_optional_text(const std::optional<StaticText>& text, bool pretty) {
  if (!text) return "None";
  return error_debug_tuple("Some", quoted(*text), pretty);
}

std::string error_debug_source(const ErrorSource& source, bool pretty) {
  return pretty ? source.debug_pretty() : source.debug();
}

std::string json_error_debug(const JsonError& error, bool pretty) {
  return error_debug_struct("JsonError",
                      {{"message", quoted(error.text())},
                       {"line", std::to_string(error.line())},
                       {"column", std::to_string(error.column())}},
                      pretty);
}

std::string io_error_debug(const IoError& error, bool pretty) {
  return error_debug_struct("IoError",
                      {{"kind", std::string(io_kind_name(error.kind()))},
                       {"errno", std::to_string(error.os_errno())},
                       {"message", quoted(error.text())}},
                      pretty);
}

std::string arrow_error_debug(const ArrowError& error, bool pretty) {
  return error_debug_struct("ArrowError",
                      {{"code", std::string(arrow_code_name(error.code()))},
                       {"message", quoted(error.text())}},
                      pretty);
}

// Message templates, one per kind.

void write_error_message(std::string& out, const error_fields::EmptyMetadataKey&) {
  out += "metadata keys must not be empty";
}

void write_error_message(std::string& out, const error_fields::DuplicateMetadataKey& f) {
  out += "duplicate metadata key ";
  write_quoted(out, f.key);
}

void write_error_message(std::string& out, const error_fields::InvalidMetadataValue& f) {
  out += "invalid metadata value for ";
  write_quoted(out, f.key);
  out += ": ";
  out += f.reason;
}

void write_error_message(std::string& out, const error_fields::UnknownDataType& f) {
  out += "unknown datatype ";
  write_quoted(out, f.name);
}

void write_error_message(std::string& out, const error_fields::InvalidDataType& f) {
  out += "invalid ";
  out += f.kind;
  out += " datatype: ";
  out += f.reason;
}

void write_error_message(std::string& out, const error_fields::InvalidRecord& f) {
  out += "invalid record value at ";
  out += f.path;
  out += ": ";
  out += f.reason;
}

void write_error_message(std::string& out, const error_fields::InvalidArithmetic& f) {
  out += "invalid ";
  out += f.operation;
  out += " for ";
  out += f.left;
  if (f.right) {
    out += " and ";
    out += *f.right;
  }
  out += ": ";
  out += f.reason;
}

void write_error_message(std::string& out, const error_fields::ArithmeticOverflow& f) {
  out += f.operation;
  out += " overflows ";
  out += f.kind;
}

void write_error_message(std::string& out, const error_fields::DivisionByZero& f) {
  out += f.operation;
  out += " by zero";
}

void write_error_message(std::string& out, const error_fields::InexactArithmetic& f) {
  out += f.operation;
  out += " has no exact ";
  out += f.kind;
  out += " result";
}

void write_error_message(std::string& out, const error_fields::Parse& f) {
  out += "invalid ";
  out += f.target;
  out += " expression at byte ";
  out += std::to_string(f.position);
  out += ": ";
  out += f.reason;
}

void write_error_message(std::string& out, const error_fields::Json& f) {
  out += "invalid schema JSON: ";
  out += f.error.message();
}

void write_error_message(std::string& out, const error_fields::Codec& f) {
  out += "invalid ";
  out += f.format;
  out += " data at byte ";
  out += std::to_string(f.position);
  out += ": ";
  out += f.reason;
}

void write_error_message(std::string& out, const error_fields::Absent& f) {
  out += "expected a ";
  out += f.expected;
  out += " at ";
  write_quoted(out, f.path);
  out += ", got nothing";
}

void write_error_message(std::string& out, const error_fields::Conflict& f) {
  out += "expected to create a ";
  out += f.expected;
  out += " at ";
  write_quoted(out, f.path);
  out += ", got an existing ";
  out += f.actual;
}

void write_error_message(std::string& out, const error_fields::Unsupported& f) {
  out += "filesystem ";
  write_quoted(out, f.filesystem);
  out += " does not support ";
  out += f.operation;
}

void write_error_message(std::string& out, const error_fields::InvalidSecret& f) {
  out += "expected an ";
  out += f.algorithm;
  out += " secret of at least ";
  out += std::to_string(f.required);
  out += " bytes, got ";
  out += std::to_string(f.actual);
}

void write_error_message(std::string& out, const error_fields::NotAtomic& f) {
  out += "expected ";
  out += f.operation;
  out += " on a byte value at ";
  write_quoted(out, f.path);
  out += ", got a ";
  out += f.kind;
}

void write_error_message(std::string& out, const error_fields::Remote& f) {
  out += f.service;
  out += ' ';
  out += f.operation;
  out += " at ";
  write_quoted(out, f.path);
  out += " failed with ";
  out += std::to_string(f.status);
  out += ' ';
  out += f.code;
  out += ": ";
  out += f.message;
}

void write_error_message(std::string& out, const error_fields::Io& f) {
  out += "codec I/O error: ";
  out += f.error.message();
}

void write_error_message(std::string& out, const error_fields::Arrow& f) {
  out += "Arrow schema error: ";
  out += f.error.message();
}

void write_error_message(std::string& out, const error_fields::Iceberg& f) {
  out += "Iceberg error: ";
  out += f.reason;
}

// Debug forms, one per kind. Fields stand in declaration order; the kind's
// name comes from error_kind_name.

std::string error_debug(std::string_view name, const error_fields::EmptyMetadataKey&, bool) {
  return std::string(name);
}

std::string error_debug(std::string_view name, const error_fields::DuplicateMetadataKey& f,
                        bool pretty) {
  return error_debug_tuple(name, quoted(f.key), pretty);
}

std::string error_debug(std::string_view name, const error_fields::InvalidMetadataValue& f,
                        bool pretty) {
  return error_debug_struct(name, {{"key", quoted(f.key)}, {"reason", quoted(f.reason)}}, pretty);
}

std::string error_debug(std::string_view name, const error_fields::UnknownDataType& f,
                        bool pretty) {
  return error_debug_tuple(name, quoted(f.name), pretty);
}

std::string error_debug(std::string_view name, const error_fields::InvalidDataType& f,
                        bool pretty) {
  return error_debug_struct(name, {{"kind", quoted(f.kind)}, {"reason", quoted(f.reason)}}, pretty);
}

std::string error_debug(std::string_view name, const error_fields::InvalidRecord& f,
                        bool pretty) {
  return error_debug_struct(name, {{"path", quoted(f.path)}, {"reason", quoted(f.reason)}}, pretty);
}

std::string error_debug(std::string_view name, const error_fields::InvalidArithmetic& f,
                        bool pretty) {
  return error_debug_struct(name,
                      {{"operation", quoted(f.operation)},
                       {"left", quoted(f.left)},
                       {"right", error_debug_optional_text(f.right, pretty)},
                       {"reason", quoted(f.reason)}},
                      pretty);
}

std::string error_debug(std::string_view name, const error_fields::ArithmeticOverflow& f,
                        bool pretty) {
  return error_debug_struct(name, {{"operation", quoted(f.operation)}, {"kind", quoted(f.kind)}},
                      pretty);
}

std::string error_debug(std::string_view name, const error_fields::DivisionByZero& f,
                        bool pretty) {
  return error_debug_struct(name, {{"operation", quoted(f.operation)}}, pretty);
}

std::string error_debug(std::string_view name, const error_fields::InexactArithmetic& f,
                        bool pretty) {
  return error_debug_struct(name, {{"operation", quoted(f.operation)}, {"kind", quoted(f.kind)}},
                      pretty);
}

std::string error_debug(std::string_view name, const error_fields::Parse& f, bool pretty) {
  return error_debug_struct(name,
                      {{"target", quoted(f.target)},
                       {"position", std::to_string(f.position)},
                       {"reason", quoted(f.reason)}},
                      pretty);
}

std::string error_debug(std::string_view name, const error_fields::Json& f, bool pretty) {
  return error_debug_tuple(name, json_error_debug(f.error, pretty), pretty);
}

std::string error_debug(std::string_view name, const error_fields::Codec& f, bool pretty) {
  return error_debug_struct(name,
                      {{"format", quoted(f.format)},
                       {"position", std::to_string(f.position)},
                       {"reason", quoted(f.reason)}},
                      pretty);
}

std::string error_debug(std::string_view name, const error_fields::Absent& f, bool pretty) {
  return error_debug_struct(name, {{"expected", quoted(f.expected)}, {"path", quoted(f.path)}},
                      pretty);
}

std::string error_debug(std::string_view name, const error_fields::Conflict& f, bool pretty) {
  return error_debug_struct(name,
                      {{"expected", quoted(f.expected)},
                       {"actual", quoted(f.actual)},
                       {"path", quoted(f.path)}},
                      pretty);
}

std::string error_debug(std::string_view name, const error_fields::Unsupported& f,
                        bool pretty) {
  return error_debug_struct(
      name, {{"operation", quoted(f.operation)}, {"filesystem", quoted(f.filesystem)}}, pretty);
}

std::string error_debug(std::string_view name, const error_fields::InvalidSecret& f,
                        bool pretty) {
  return error_debug_struct(name,
                      {{"algorithm", quoted(f.algorithm)},
                       {"required", std::to_string(f.required)},
                       {"actual", std::to_string(f.actual)}},
                      pretty);
}

std::string error_debug(std::string_view name, const error_fields::NotAtomic& f, bool pretty) {
  return error_debug_struct(name,
                      {{"operation", quoted(f.operation)},
                       {"kind", quoted(f.kind)},
                       {"path", quoted(f.path)}},
                      pretty);
}

std::string error_debug(std::string_view name, const error_fields::Remote& f, bool pretty) {
  return error_debug_struct(name,
                      {{"service", quoted(f.service)},
                       {"operation", quoted(f.operation)},
                       {"status", std::to_string(f.status)},
                       {"code", quoted(f.code)},
                       {"message", quoted(f.message)},
                       {"path", quoted(f.path)}},
                      pretty);
}

std::string error_debug(std::string_view name, const error_fields::Io& f, bool pretty) {
  return error_debug_tuple(name, io_error_debug(f.error, pretty), pretty);
}

std::string error_debug(std::string_view name, const error_fields::Arrow& f, bool pretty) {
  return error_debug_tuple(name, arrow_error_debug(f.error, pretty), pretty);
}

std::string error_debug(std::string_view name, const error_fields::Iceberg& f, bool pretty) {
  return error_debug_struct(
      name, {{"reason", quoted(f.reason)}, {"source", error_debug_source(*f.source, pretty)}}, pretty);
}

// The message kept by a Remote error: the first line of the answer text
// (without a carriage return before its line feed), cut right after the
// character that holds byte 512 when the line is longer than 513 bytes.
std::string remote_message_line(std::string_view text) {
  constexpr std::size_t KEPT_BYTES = 513;
  const std::size_t line_feed = text.find('\n');
  std::string_view line = text.substr(0, line_feed);
  if (line_feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
  if (line.size() > KEPT_BYTES) {
    // A UTF-8 character is at most 4 bytes: the one that holds byte 512 ends
    // at byte 516 at the latest.
    std::size_t end = KEPT_BYTES;
    while (end < line.size() && end < KEPT_BYTES + 3 &&
           (static_cast<unsigned char>(line[end]) & 0xc0) == 0x80) {
      ++end;
    }
    line = line.substr(0, end);
  }
  return std::string(line);
}

// The system's text of an error number, from either form of strerror_r.
[[maybe_unused]] const char* errno_text_of(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* errno_text_of(const char* result, const char*) { return result; }

}  // namespace

std::string_view error_kind_name(ErrorKind kind) {
  switch (kind) {
#define X(Name)         \
  case ErrorKind::Name: \
    return #Name;
    VORTHAL_FOR_EACH_ERROR_KIND(X)
#undef X
  }
  panic("an ErrorKind outside its enumeration");
}

std::string_view io_kind_name(IoKind kind) {
  switch (kind) {
#define X(Name)      \
  case IoKind::Name: \
    return #Name;
    VORTHAL_FOR_EACH_IO_KIND(X)
#undef X
  }
  panic("an IoKind outside its enumeration");
}

IoKind io_kind_of_errno(int os_errno) {
  switch (os_errno) {
    case ENOENT:
      return IoKind::NotFound;
    case EACCES:
    case EPERM:
      return IoKind::PermissionDenied;
    case EEXIST:
      return IoKind::AlreadyExists;
    case EISDIR:
      return IoKind::IsADirectory;
    case ENOTDIR:
      return IoKind::NotADirectory;
    case ENOTEMPTY:
      return IoKind::DirectoryNotEmpty;
    case ENOSYS:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
      return IoKind::Unsupported;
    case EINVAL:
      return IoKind::InvalidInput;
    case EINTR:
      return IoKind::Interrupted;
    case ENOTCONN:
      return IoKind::NotConnected;
    case ETIMEDOUT:
      return IoKind::TimedOut;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return IoKind::WouldBlock;
    case EPIPE:
      return IoKind::BrokenPipe;
    case ENOMEM:
      return IoKind::OutOfMemory;
    default:
      return IoKind::Other;
  }
}

std::string_view arrow_code_name(ArrowCode code) {
  switch (code) {
    case ArrowCode::OutOfMemory:
      return "OutOfMemory";
    case ArrowCode::KeyError:
      return "KeyError";
    case ArrowCode::TypeError:
      return "TypeError";
    case ArrowCode::Invalid:
      return "Invalid";
    case ArrowCode::IOError:
      return "IOError";
    case ArrowCode::CapacityError:
      return "CapacityError";
    case ArrowCode::IndexError:
      return "IndexError";
    case ArrowCode::Cancelled:
      return "Cancelled";
    case ArrowCode::UnknownError:
      return "UnknownError";
    case ArrowCode::NotImplemented:
      return "NotImplemented";
    case ArrowCode::SerializationError:
      return "SerializationError";
    case ArrowCode::RError:
      return "RError";
    case ArrowCode::CodeGenError:
      return "CodeGenError";
    case ArrowCode::ExpressionValidationError:
      return "ExpressionValidationError";
    case ArrowCode::ExecutionError:
      return "ExecutionError";
    case ArrowCode::AlreadyExists:
      return "AlreadyExists";
  }
  return "Unknown";
}

// JsonError

std::string JsonError::message() const {
  std::string out = text_;
  if (line_ >= 1) {
    out += " at line ";
    out += std::to_string(line_);
    out += " column ";
    out += std::to_string(column_);
  }
  return out;
}

std::string JsonError::debug() const { return json_error_debug(*this, false); }
std::string JsonError::debug_pretty() const { return json_error_debug(*this, true); }

// IoError

IoError IoError::from_errno(int os_errno, std::string_view context) {
  char buffer[256] = {};
  std::string text(context);
  if (!text.empty()) text += ": ";
  text += errno_text_of(strerror_r(os_errno, buffer, sizeof buffer), buffer);
  return IoError(io_kind_of_errno(os_errno), os_errno, std::move(text));
}

std::string IoError::debug() const { return io_error_debug(*this, false); }
std::string IoError::debug_pretty() const { return io_error_debug(*this, true); }

// ArrowError

std::string ArrowError::debug() const { return arrow_error_debug(*this, false); }
std::string ArrowError::debug_pretty() const { return arrow_error_debug(*this, true); }

// Error

Error::Error(ErrorFieldsVariant fields)
    : fields_(std::make_unique<const ErrorFieldsVariant>(std::move(fields))) {}

Error::Error(const Error& other)
    : fields_(std::make_unique<const ErrorFieldsVariant>(other.fields_or_panic())) {}

Error& Error::operator=(const Error& other) {
  if (this != &other) fields_ = std::make_unique<const ErrorFieldsVariant>(other.fields_or_panic());
  return *this;
}

Error::~Error() = default;

const ErrorFieldsVariant& Error::fields_or_panic() const {
  VORTHAL_CHECK(fields_ != nullptr, "an Error was used after it was moved from");
  return *fields_;
}

void Error::wrong_kind_asked() { panic("the fields of another kind of Error were asked for"); }

Error Error::empty_metadata_key() { return Error(error_fields::EmptyMetadataKey{}); }

Error Error::duplicate_metadata_key(ErrorText key) {
  return Error(error_fields::DuplicateMetadataKey{std::move(key).take()});
}

Error Error::invalid_metadata_value(ErrorText key, ErrorText reason) {
  return Error(error_fields::InvalidMetadataValue{std::move(key).take(), std::move(reason).take()});
}

Error Error::unknown_data_type(ErrorText name) {
  return Error(error_fields::UnknownDataType{std::move(name).take()});
}

Error Error::invalid_data_type(StaticText kind, ErrorText reason) {
  return Error(error_fields::InvalidDataType{kind, std::move(reason).take()});
}

Error Error::invalid_record(ErrorText path, ErrorText reason) {
  return Error(error_fields::InvalidRecord{std::move(path).take(), std::move(reason).take()});
}

Error Error::invalid_arithmetic(StaticText operation, StaticText left, StaticText right,
                                ErrorText reason) {
  return Error(error_fields::InvalidArithmetic{operation, left, right, std::move(reason).take()});
}

Error Error::invalid_arithmetic(StaticText operation, StaticText left, std::nullopt_t,
                                ErrorText reason) {
  return Error(
      error_fields::InvalidArithmetic{operation, left, std::nullopt, std::move(reason).take()});
}

Error Error::arithmetic_overflow(StaticText operation, StaticText kind) {
  return Error(error_fields::ArithmeticOverflow{operation, kind});
}

Error Error::division_by_zero(StaticText operation) {
  return Error(error_fields::DivisionByZero{operation});
}

Error Error::inexact_arithmetic(StaticText operation, StaticText kind) {
  return Error(error_fields::InexactArithmetic{operation, kind});
}

Error Error::parse(StaticText target, std::uint64_t position, ErrorText reason) {
  return Error(error_fields::Parse{target, position, std::move(reason).take()});
}

Error Error::json(JsonError error) { return Error(error_fields::Json{std::move(error)}); }

Error Error::codec(StaticText format, std::uint64_t position, ErrorText reason) {
  return Error(error_fields::Codec{format, position, std::move(reason).take()});
}

Error Error::absent(StaticText expected, std::string_view location) {
  return Error(error_fields::Absent{expected, display_masked(location)});
}

Error Error::conflict(StaticText expected, StaticText actual, std::string_view location) {
  return Error(error_fields::Conflict{expected, actual, display_masked(location)});
}

Error Error::unsupported(StaticText operation, ErrorText filesystem) {
  return Error(error_fields::Unsupported{operation, std::move(filesystem).take()});
}

Error Error::invalid_secret(StaticText algorithm, std::uint64_t required, std::uint64_t actual) {
  return Error(error_fields::InvalidSecret{algorithm, required, actual});
}

Error Error::not_atomic(StaticText operation, StaticText kind, ErrorText path) {
  return Error(error_fields::NotAtomic{operation, kind, std::move(path).take()});
}

Error Error::remote(StaticText service, StaticText operation, std::uint16_t status,
                    ErrorText code, std::string_view message, ErrorText path) {
  return Error(error_fields::Remote{service, operation, status, std::move(code).take(),
                                    remote_message_line(message), std::move(path).take()});
}

Error Error::io(IoError error) { return Error(error_fields::Io{std::move(error)}); }

Error Error::arrow(ArrowError error) { return Error(error_fields::Arrow{std::move(error)}); }

Error Error::iceberg(ErrorText reason, std::shared_ptr<const ErrorSource> source) {
  VORTHAL_CHECK(source != nullptr, "an Iceberg error was built without its source");
  return Error(error_fields::Iceberg{std::move(reason).take(), std::move(source)});
}

Error Error::invalid_property(std::string_view prefix, std::string_view name, ErrorText reason) {
  std::string key;
  key.reserve(prefix.size() + 1 + name.size());
  key += prefix;
  key += ':';
  key += name;
  return Error(error_fields::InvalidMetadataValue{std::move(key), std::move(reason).take()});
}

void Error::write_message(std::string& out) const {
  std::visit([&](const auto& fields) { write_error_message(out, fields); }, fields_or_panic());
}

std::string Error::message() const {
  std::string out;
  write_message(out);
  return out;
}

std::string Error::debug() const {
  return std::visit(
      [&](const auto& fields) { return error_debug(error_kind_name(kind()), fields, false); },
      fields_or_panic());
}

std::string Error::debug_pretty() const {
  return std::visit(
      [&](const auto& fields) { return error_debug(error_kind_name(kind()), fields, true); },
      fields_or_panic());
}

const ErrorSource* Error::source() const {
  const ErrorFieldsVariant& fields = fields_or_panic();
  switch (kind()) {
    case ErrorKind::Json:
      return &std::get<error_fields::Json>(fields).error;
    case ErrorKind::Io:
      return &std::get<error_fields::Io>(fields).error;
    case ErrorKind::Arrow:
      return &std::get<error_fields::Arrow>(fields).error;
    case ErrorKind::Iceberg:
      return std::get<error_fields::Iceberg>(fields).source.get();
    case ErrorKind::EmptyMetadataKey:
    case ErrorKind::DuplicateMetadataKey:
    case ErrorKind::InvalidMetadataValue:
    case ErrorKind::UnknownDataType:
    case ErrorKind::InvalidDataType:
    case ErrorKind::InvalidRecord:
    case ErrorKind::InvalidArithmetic:
    case ErrorKind::ArithmeticOverflow:
    case ErrorKind::DivisionByZero:
    case ErrorKind::InexactArithmetic:
    case ErrorKind::Parse:
    case ErrorKind::Codec:
    case ErrorKind::Absent:
    case ErrorKind::Conflict:
    case ErrorKind::Unsupported:
    case ErrorKind::InvalidSecret:
    case ErrorKind::NotAtomic:
    case ErrorKind::Remote:
      return nullptr;
  }
  return nullptr;
}

void PrintTo(const Error& error, std::ostream* out) { *out << error.debug(); }

}  // namespace vorthal
