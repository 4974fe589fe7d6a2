#include "core/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "core/panic.h"

namespace vorthal::error_test {
namespace {

// An error of a library kept as the source of an Iceberg error.
class LibraryError final : public ErrorSource {
 public:
  std::string message() const override { return "metadata location conflict"; }
  std::string debug() const override { return "LibraryError { code: 7 }"; }
  std::string debug_pretty() const override { return "LibraryError {\n    code: 7,\n}"; }
};

Error iceberg_error() {
  return Error::iceberg("cannot commit table", std::make_shared<const LibraryError>());
}

TEST(ErrorTest, MessagesFollowTheirTemplates) {
  const struct {
    Error error;
    ErrorKind kind;
    std::string_view text;
  } cases[] = {
      {Error::empty_metadata_key(), ErrorKind::EmptyMetadataKey,
       "metadata keys must not be empty"},
      {Error::duplicate_metadata_key("a\"b\\c\nd"), ErrorKind::DuplicateMetadataKey,
       R"(duplicate metadata key "a\"b\\c\nd")"},
      {Error::duplicate_metadata_key(""), ErrorKind::DuplicateMetadataKey,
       R"(duplicate metadata key "")"},
      {Error::invalid_metadata_value("FIX:tag", "expected a FIX tag, got \"x\""),
       ErrorKind::InvalidMetadataValue,
       R"(invalid metadata value for "FIX:tag": expected a FIX tag, got "x")"},
      {Error::invalid_property("FIX", "counter", "expected a decimal integer"),
       ErrorKind::InvalidMetadataValue,
       R"(invalid metadata value for "FIX:counter": expected a decimal integer)"},
      {Error::unknown_data_type("int33"), ErrorKind::UnknownDataType,
       R"(unknown datatype "int33")"},
      {Error::invalid_data_type("Decimal128", "precision 40 is above 38"),
       ErrorKind::InvalidDataType, "invalid Decimal128 datatype: precision 40 is above 38"},
      {Error::invalid_record("$.rowheader", "expected a text, got 3"), ErrorKind::InvalidRecord,
       "invalid record value at $.rowheader: expected a text, got 3"},
      {Error::invalid_arithmetic("addition", "int8", "utf8", "no common type"),
       ErrorKind::InvalidArithmetic, "invalid addition for int8 and utf8: no common type"},
      {Error::invalid_arithmetic("negation", "utf8", std::nullopt, "not a number"),
       ErrorKind::InvalidArithmetic, "invalid negation for utf8: not a number"},
      {Error::arithmetic_overflow("addition", "int8"), ErrorKind::ArithmeticOverflow,
       "addition overflows int8"},
      {Error::division_by_zero("division"), ErrorKind::DivisionByZero, "division by zero"},
      {Error::inexact_arithmetic("division", "decimal128"), ErrorKind::InexactArithmetic,
       "division has no exact decimal128 result"},
      {Error::parse("datatype", 18446744073709551615u, "expected ']'"), ErrorKind::Parse,
       "invalid datatype expression at byte 18446744073709551615: expected ']'"},
      {Error::json(JsonError("expected value", 3, 14)), ErrorKind::Json,
       "invalid schema JSON: expected value at line 3 column 14"},
      {Error::json(JsonError("EOF while parsing", 0, 9)), ErrorKind::Json,
       "invalid schema JSON: EOF while parsing"},
      {Error::codec("gzip", 0, "truncated stream"), ErrorKind::Codec,
       "invalid gzip data at byte 0: truncated stream"},
      {Error::absent("file", "/data/trades\t1.csv"), ErrorKind::Absent,
       R"(expected a file at "/data/trades\t1.csv", got nothing)"},
      {Error::conflict("FIX definition name", "FIX name digest collision", "mem://fix/store"),
       ErrorKind::Conflict,
       R"(expected to create a FIX definition name at "mem://fix/store", got an existing FIX name digest collision)"},
      {Error::unsupported("rename", "zip"), ErrorKind::Unsupported,
       R"(filesystem "zip" does not support rename)"},
      {Error::invalid_secret("HMAC-SHA256", 32, 5), ErrorKind::InvalidSecret,
       "expected an HMAC-SHA256 secret of at least 32 bytes, got 5"},
      {Error::not_atomic("digest", "directory", "file:///data/"), ErrorKind::NotAtomic,
       R"(expected digest on a byte value at "file:///data/", got a directory)"},
      {Error::remote("s3", "GetObject", 404, "NoSuchKey", "The specified key does not exist.",
                     "s3://bucket/key"),
       ErrorKind::Remote,
       R"(s3 GetObject at "s3://bucket/key" failed with 404 NoSuchKey: The specified key does not exist.)"},
      {Error::remote("gs", "GetObject", 403, "", "Forbidden", "gs://bucket/key"),
       ErrorKind::Remote, R"(gs GetObject at "gs://bucket/key" failed with 403 : Forbidden)"},
      {Error::io(IoError(IoKind::UnexpectedEof, "truncated IPC stream value")), ErrorKind::Io,
       "codec I/O error: truncated IPC stream value"},
      {Error::arrow(ArrowError(ArrowCode::Invalid, "offsets are not monotonic")),
       ErrorKind::Arrow, "Arrow schema error: offsets are not monotonic"},
      {iceberg_error(), ErrorKind::Iceberg, "Iceberg error: cannot commit table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.kind(), c.kind);
    EXPECT_EQ(c.error.message(), c.text);
  }
}

TEST(ErrorTest, DebugFormsNameTheKindAndItsFields) {
  const struct {
    Error error;
    std::string_view debug;
  } cases[] = {
      {Error::empty_metadata_key(), "EmptyMetadataKey"},
      {Error::duplicate_metadata_key("k\n"), R"(DuplicateMetadataKey("k\n"))"},
      {Error::invalid_arithmetic("addition", "int8", "utf8", "r"),
       R"(InvalidArithmetic { operation: "addition", left: "int8", right: Some("utf8"), reason: "r" })"},
      {Error::invalid_arithmetic("negation", "utf8", std::nullopt, "r"),
       R"(InvalidArithmetic { operation: "negation", left: "utf8", right: None, reason: "r" })"},
      {Error::parse("datatype", 7, "expected ']'"),
       R"(Parse { target: "datatype", position: 7, reason: "expected ']'" })"},
      {Error::invalid_secret("HMAC-SHA256", 32, 5),
       R"(InvalidSecret { algorithm: "HMAC-SHA256", required: 32, actual: 5 })"},
      {Error::remote("s3", "PutObject", 500, "InternalError", "try again", "s3://b/k"),
       R"(Remote { service: "s3", operation: "PutObject", status: 500, code: "InternalError", message: "try again", path: "s3://b/k" })"},
      {Error::json(JsonError("expected value", 1, 2)),
       R"(Json(JsonError { message: "expected value", line: 1, column: 2 }))"},
      {Error::io(IoError(IoKind::UnexpectedEof, "truncated")),
       R"(Io(IoError { kind: UnexpectedEof, errno: 0, message: "truncated" }))"},
      {Error::arrow(ArrowError(ArrowCode::IOError, "closed")),
       R"(Arrow(ArrowError { code: IOError, message: "closed" }))"},
      {iceberg_error(),
       R"(Iceberg { reason: "cannot commit table", source: LibraryError { code: 7 } })"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debug);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
}

TEST(ErrorTest, ExpandedDebugFormsPutEachFieldOnItsLine) {
  const struct {
    Error error;
    std::string_view debug;
  } cases[] = {
      {Error::empty_metadata_key(), "EmptyMetadataKey"},
      {Error::unknown_data_type("int33"), "UnknownDataType(\n    \"int33\",\n)"},
      {Error::division_by_zero("division"), "DivisionByZero {\n    operation: \"division\",\n}"},
      {Error::invalid_arithmetic("addition", "int8", "utf8", "r"),
       "InvalidArithmetic {\n"
       "    operation: \"addition\",\n"
       "    left: \"int8\",\n"
       "    right: Some(\n"
       "        \"utf8\",\n"
       "    ),\n"
       "    reason: \"r\",\n"
       "}"},
      {Error::json(JsonError("expected value", 1, 2)),
       "Json(\n"
       "    JsonError {\n"
       "        message: \"expected value\",\n"
       "        line: 1,\n"
       "        column: 2,\n"
       "    },\n"
       ")"},
      {iceberg_error(),
       "Iceberg {\n"
       "    reason: \"cannot commit table\",\n"
       "    source: LibraryError {\n"
       "        code: 7,\n"
       "    },\n"
       "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debug);
    EXPECT_EQ(c.error.debug_pretty(), c.debug);
  }
}

TEST(ErrorTest, SourceAnswersTheWrappedError) {
  const Error json = Error::json(JsonError("expected value", 1, 2));
  ASSERT_NE(json.source(), nullptr);
  EXPECT_EQ(json.source()->message(), "expected value at line 1 column 2");

  const Error io = Error::io(IoError::from_errno(ENOENT));
  ASSERT_NE(io.source(), nullptr);
  EXPECT_EQ(io.source(), &io.fields<ErrorKind::Io>().error);

  const Error arrow = Error::arrow(ArrowError(ArrowCode::Invalid, "bad"));
  ASSERT_NE(arrow.source(), nullptr);
  EXPECT_EQ(arrow.source()->message(), "bad");

  const Error iceberg = iceberg_error();
  ASSERT_NE(iceberg.source(), nullptr);
  EXPECT_EQ(iceberg.source()->message(), "metadata location conflict");
  EXPECT_EQ(iceberg.message().find("metadata location conflict"), std::string::npos);

  EXPECT_EQ(Error::empty_metadata_key().source(), nullptr);
  EXPECT_EQ(Error::remote("s3", "GetObject", 500, "c", "m", "s3://b/k").source(), nullptr);
}

TEST(ErrorTest, FieldsAreReachedByKind) {
  const Error error = Error::parse("datatype", 7, "expected ']'");
  const auto& parse = error.fields<ErrorKind::Parse>();
  EXPECT_EQ(parse.target, "datatype");
  EXPECT_EQ(parse.position, 7u);
  EXPECT_EQ(parse.reason, "expected ']'");
  EXPECT_EQ(error.fields_if<ErrorKind::Codec>(), nullptr);
  EXPECT_THROW(error.fields<ErrorKind::Codec>(), Panic);

  const Error copy = error;  // a deep copy, as cheap to move as the original
  EXPECT_EQ(copy.debug(), error.debug());
  static_assert(sizeof(Error) == sizeof(void*));
}

TEST(ErrorTest, AbsentAndConflictMaskCredentials) {
  const std::string_view location =
      "s3://AKIAEXAMPLE:wJalrXUtnFEMI@bucket/key?X-Amz-Signature=deadbeef&part=1";
  const std::string masked = R"("s3://***@bucket/key?X-Amz-Signature=***&part=1")";
  const Error absent = Error::absent("file", location);
  EXPECT_EQ(absent.message(), "expected a file at " + masked + ", got nothing");
  const Error conflict = Error::conflict("file", "file", location);
  EXPECT_EQ(conflict.message(),
            "expected to create a file at " + masked + ", got an existing file");
  for (const Error* error : {&absent, &conflict}) {
    EXPECT_EQ(error->debug().find("wJalrXUtnFEMI"), std::string::npos);
    EXPECT_EQ(error->debug().find("deadbeef"), std::string::npos);
  }
}

TEST(ErrorTest, RemoteKeepsTheFirstLineOfTheMessageCutAfterByte512) {
  const auto message_of = [](const std::string& text) {
    return Error::remote("s3", "GetObject", 500, "c", text, "s3://b/k")
        .fields<ErrorKind::Remote>()
        .message;
  };
  EXPECT_EQ(message_of("first line\nsecond line"), "first line");
  EXPECT_EQ(message_of("first line\r\nsecond line"), "first line");
  EXPECT_EQ(message_of("no line feed\r"), "no line feed\r");
  EXPECT_EQ(message_of(""), "");
  EXPECT_EQ(message_of(std::string(600, 'a')), std::string(513, 'a'));
  EXPECT_EQ(message_of(std::string(513, 'a')), std::string(513, 'a'));
  // A character that holds byte 512 is kept whole.
  const std::string euro = "\xe2\x82\xac";
  EXPECT_EQ(message_of(std::string(511, 'a') + euro + "tail"), std::string(511, 'a') + euro);
  EXPECT_EQ(message_of(std::string(512, 'a') + euro + "tail"), std::string(512, 'a') + euro);
}

TEST(ErrorTest, IoErrorsFromErrnoKeepTheirKindNumberAndSystemText) {
  const IoError not_found = IoError::from_errno(ENOENT);
  EXPECT_EQ(not_found.kind(), IoKind::NotFound);
  EXPECT_EQ(not_found.os_errno(), ENOENT);
  EXPECT_EQ(not_found.text(), std::strerror(ENOENT));
  EXPECT_EQ(IoError::from_errno(EACCES, "open").text(),
            std::string("open: ") + std::strerror(EACCES));

  const struct {
    int os_errno;
    IoKind kind;
  } kinds[] = {
      {EEXIST, IoKind::AlreadyExists},    {EPERM, IoKind::PermissionDenied},
      {EISDIR, IoKind::IsADirectory},     {ENOTDIR, IoKind::NotADirectory},
      {ENOTEMPTY, IoKind::DirectoryNotEmpty}, {EOPNOTSUPP, IoKind::Unsupported},
      {ENOSYS, IoKind::Unsupported},      {ENOSPC, IoKind::Other},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.os_errno);
    EXPECT_EQ(IoError::from_errno(k.os_errno).kind(), k.kind);
  }
}

}  // namespace
}  // namespace vorthal::error_test
