#include "core/iobase/handle_kind.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorthal::iobase_handle_kind_test {
namespace {

using H = HandleKind;
using K = KnownMimeType;

MediaType coded_media(K base, std::initializer_list<K> codings) {
  MediaType media{MimeType(base), Charset::Utf8};
  for (K coding : codings) EXPECT_TRUE(media.push_encoding(MimeType(coding)).ok());
  return media;
}

TEST(HandleKindTest, NamesAndDecodingLayers) {
  EXPECT_EQ(handle_kind_name(H::Buffer), "Buffer");
  EXPECT_EQ(handle_kind_name(H::FsPath), "FsPath");
  EXPECT_EQ(handle_kind_name(H::Media), "Media");
  EXPECT_EQ(static_cast<int>(H::Media), 19);

  EXPECT_EQ(coded_kind_for_coding(CODING_NONE), H::Identity);
  EXPECT_EQ(coded_kind_for_coding(CODING_GZIP), H::Gzip);
  EXPECT_EQ(coded_kind_for_coding(CODING_ZLIB), H::Zlib);
  EXPECT_EQ(coded_kind_for_coding(CODING_ZSTD), H::Zstd);
  EXPECT_EQ(coded_kind_for_coding(3), H::Zlib);
  EXPECT_EQ(coded_kind_for_coding(255), H::Zlib);
  for (H kind : {H::Identity, H::Gzip, H::Zlib, H::Zstd}) EXPECT_TRUE(is_coded_kind(kind));
  for (H kind : {H::Buffered, H::Text, H::Media, H::FsFile}) EXPECT_FALSE(is_coded_kind(kind));
}

// A decoding layer's media type drops the coding it undoes, and only that.
TEST(HandleKindTest, DecodingLayerMediaType) {
  const struct {
    MediaType inner;
    std::uint8_t coding;
    MediaType expected;
  } cases[] = {
      {coded_media(K::JSON, {K::GZIP}), CODING_GZIP, coded_media(K::JSON, {})},
      {coded_media(K::JSON, {K::GZIP, K::ZSTD}), CODING_ZSTD, coded_media(K::JSON, {K::GZIP})},
      {coded_media(K::JSON, {K::ZSTD, K::GZIP}), CODING_ZSTD,
       coded_media(K::JSON, {K::ZSTD, K::GZIP})},
      {coded_media(K::CSV, {K::ZLIB}), CODING_ZLIB, coded_media(K::CSV, {})},
      {coded_media(K::CSV, {K::BROTLI}), CODING_NONE, coded_media(K::CSV, {K::BROTLI})},
      {coded_media(K::CSV, {}), CODING_GZIP, coded_media(K::CSV, {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inner.to_string());
    EXPECT_EQ(coded_media_type(c.inner, c.coding), c.expected);
  }

  const CodedLayer layer = CodedLayer::make(coded_media(K::AVRO, {K::ZSTD}), CODING_ZSTD);
  EXPECT_EQ(layer.kind, H::Zstd);
  EXPECT_EQ(layer.coding, CODING_ZSTD);
  EXPECT_EQ(layer.media_type, coded_media(K::AVRO, {}));
  EXPECT_FALSE(layer.size.has_value());
  EXPECT_FALSE(layer.opened);
  EXPECT_EQ(layer.level, 6);
}

TEST(HandleKindTest, RecordAndTextLayerDefaults) {
  const MediaLayer ipc = MediaLayer::new_ipc();
  EXPECT_EQ(ipc.record, MediaRecordKind::Ipc);
  EXPECT_EQ(ipc.record_name, "row");
  EXPECT_EQ(ipc.level, 6);
  EXPECT_FALSE(ipc.compression || ipc.max_row_group_size || ipc.block_codec);

  const MediaLayer parquet = MediaLayer::new_parquet();
  EXPECT_EQ(parquet.record, MediaRecordKind::Parquet);
  EXPECT_EQ(parquet.record_name, "row");
  ASSERT_TRUE(parquet.compression.has_value());
  EXPECT_EQ(parquet_compression_text(*parquet.compression), "zstd(1)");
  EXPECT_EQ(parquet.max_row_group_size, 1048576u);
  EXPECT_FALSE(parquet.block_codec);

  const MediaLayer avro = MediaLayer::new_avro();
  EXPECT_EQ(avro.record, MediaRecordKind::Avro);
  EXPECT_EQ(avro.block_codec, "deflate");
  EXPECT_FALSE(avro.sync_marker || avro.compression);

  const TextLayer text = TextLayer::wrap_defaults();
  EXPECT_EQ(text.record_name, "row");
  EXPECT_EQ(text.batch_rows, 35840u);
  EXPECT_EQ(text.limit, 67108864u);
  EXPECT_EQ(text.level, 6);
}

}  // namespace
}  // namespace vorthal::iobase_handle_kind_test
