#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/error.h"
#include "core/panic.h"
#include "core/string/small_string.h"
#include "core/temporal/timezone.h"

namespace vorthal::temporal_timezone_text_test {
namespace {

TEST(TimezoneNameText, NamesEveryCodeRange) {
  const std::uint32_t registered = Timezone::intern("Test/Name_Text_Zone").value().code();
  const struct {
    std::uint32_t code;
    std::string_view text;
  } cases[] = {
      {1, "NAIVE"},
      {2, "UTC"},
      {3, "-23:59"},
      {1441, "-00:01"},
      {1442, "+00:00"},
      {1443, "+00:01"},
      {2881, "+23:59"},
      {2882, TIMEZONE_RULES.front().name},
      {2954, TIMEZONE_RULES.back().name},
      {registered, "Test/Name_Text_Zone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Timezone::name_text(c.code).view(), c.text);
  }
  // Every built-in code agrees with Timezone::name.
  for (std::uint32_t code = 1; code < Timezone::FIRST_REGISTERED; ++code) {
    ASSERT_EQ(Timezone::name_text(code).view(), Timezone(code).name()) << code;
  }
}

TEST(TimezoneNameText, IsMadeOnceAndShared) {
  const std::uint32_t registered = Timezone::intern("Test/Shared_Text_Zone").value().code();
  const std::vector<std::uint32_t> codes = {1, 2, 3, 1442, 2881, 2882, 2954, registered};
  // Concurrent first requests all see the same cell.
  std::vector<std::vector<const SmallString*>> seen(8);
  std::vector<std::thread> threads;
  for (auto& answers : seen) {
    threads.emplace_back([&answers, &codes] {
      for (const std::uint32_t code : codes) answers.push_back(&Timezone::name_text(code));
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& answers : seen) EXPECT_EQ(answers, seen.front());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    const SmallString& text = Timezone::name_text(codes[i]);
    EXPECT_EQ(&text, seen.front()[i]);
    // A copy shares the bytes instead of copying them.
    const SmallString copy = text;
    EXPECT_EQ(copy.data(), text.data());
  }
}

TEST(TimezoneNameText, ACodeNeverMintedIsABrokenInvariant) {
  EXPECT_THROW(Timezone::name_text(0), Panic);
  const std::uint32_t last = Timezone::FIRST_REGISTERED + Timezone::REGISTRY_CAPACITY - 1;
  EXPECT_THROW(Timezone::name_text(last), Panic);
  EXPECT_THROW(Timezone::name_text(last + 1), Panic);
}

TEST(TimezoneErrors, RequireRulesNamesTheZone) {
  const Timezone custom = Timezone::intern("Mars/Olympus_Mons").value();
  const struct {
    Timezone zone;
    std::string_view name;
  } cases[] = {{custom, "Mars/Olympus_Mons"}, {Timezone::NAIVE, "NAIVE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Error error = Timezone::require_rules(c.zone);
    ASSERT_EQ(error.kind(), ErrorKind::Parse);
    const auto& fields = error.fields<ErrorKind::Parse>();
    EXPECT_EQ(fields.target.view(), "timezone");
    EXPECT_EQ(fields.position, 0u);
    EXPECT_EQ(fields.reason, "this build has no rules for the time zone " + std::string(c.name));
  }
  EXPECT_EQ(Timezone::require_rules(custom).message(),
            "invalid timezone expression at byte 0: this build has no rules for the time zone "
            "Mars/Olympus_Mons");
}

TEST(TimezoneErrors, ZoneColumnReadErrorCarriesTheReadersMessage) {
  const Error cause = Timezone::from_str("Bad\x01Zone").error();
  const Error error = zone_column_read_error("opened_tz", 41, "Bad\x01Zone", cause);
  ASSERT_EQ(error.kind(), ErrorKind::Arrow);
  const ArrowError& arrow = error.fields<ErrorKind::Arrow>().error;
  EXPECT_EQ(arrow.code(), ArrowCode::Invalid);
  EXPECT_EQ(arrow.text(), "field opened_tz row 41: Bad\x01Zone does not read as time zone: " +
                              cause.message());
  EXPECT_EQ(error.message(), "Arrow schema error: " + arrow.text());
}

}  // namespace
}  // namespace vorthal::temporal_timezone_text_test
