// The share sheet and URL opener: what is logged, what is remembered, and which addresses
// the opener refuses.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/services/device.h"

namespace {

// The log is shared by the whole process, so it is emptied before each test; otherwise contains()
// could match a line from an earlier one.
class Device : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::log::set_echo(false);
    platform::log::clear();
  }
  void TearDown() override { platform::log::set_echo(true); }
};

TEST_F(Device, ShareLogsTheSubjectButNeverTheMessage) {
  // The record of the last share is not reset by the fixture, so the count is compared with its
  // value before the call.
  const int before = platform::last_shared().count;
  platform::share_text("Tarvosh Game Hello", "code 12A34 inside");
  EXPECT_EQ(platform::last_shared().count, before + 1);
  EXPECT_EQ(platform::last_shared().subject, "Tarvosh Game Hello");
  EXPECT_EQ(platform::last_shared().message, "code 12A34 inside");
  EXPECT_TRUE(platform::log::contains("share: Tarvosh Game Hello"));
  EXPECT_FALSE(platform::log::contains("12A34"));
}

TEST_F(Device, OnlyPlainWebAddressesAreOpened) {
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://tarvosh-game.example.org", true},
      {"http://example.org/page?x=1#top", true},
      {"HTTPS://example.org/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
      {"example.org", false},
      {"", false},
      {"https://example.org/" + std::string(3000, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 60));
    // A known address is opened first, so a refused one can be seen to leave last_opened_url() as
    // it was. Clearing the log afterwards leaves just the lines of the case itself.
    ASSERT_TRUE(platform::open_url("https://before.example.org"));
    platform::log::clear();
    EXPECT_EQ(platform::open_url(c.url), c.opened);
    EXPECT_EQ(platform::last_opened_url(), c.opened ? c.url : "https://before.example.org");
    EXPECT_TRUE(platform::log::contains("open url: "));
    bool warned = false;
    for (const auto& line : platform::log::lines()) {
      if (line.level == platform::log::Level::Warning) warned = true;
      // Control characters never reach the log as they are.
      EXPECT_EQ(line.text.find('\n'), std::string::npos);
    }
    EXPECT_EQ(warned, !c.opened);
  }
}

}  // namespace
