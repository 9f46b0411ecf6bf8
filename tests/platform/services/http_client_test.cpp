// The HTTP GET client against the local test server on 127.0.0.1: what each kind of page
// gives, time-outs and refused ports, addresses it will not fetch, cancelling, holding
// answers back for scripts, shutting down with a request that would hang for minutes, and
// the program's exit with an https request half set up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/services/http_client.h"
#include "support/local_http_server.h"

namespace {

using platform::HttpAnswer;
using platform::HttpClient;
using platform::HttpTicket;

class HttpClientTest : public ::testing::Test {
 protected:
  // Waits (real time) for the answer; the bound only stops a broken client hanging the test.
  HttpAnswer fetch(const std::string& url, double timeout = 3, std::size_t max_body = 80) {
    HttpTicket t = client.get({.url = url, .timeout_seconds = timeout, .max_body_bytes = max_body});
    EXPECT_TRUE(client.wait_until_answered(timeout + 10));
    std::optional<HttpAnswer> a = client.take(t);
    EXPECT_TRUE(a.has_value());
    return a.value_or(HttpAnswer{});
  }

  test_support::LocalHttpServer server;
  test_support::RefusedPort refused;
  HttpClient client;
};

TEST_F(HttpClientTest, EachKindOfPageGivesItsStatusAndTheStartOfItsBody) {
  const std::string marker_page =
      std::string(test_support::kMarker) + "<html><head><title>Tarvosh probe page</title>";
  struct Case {
    const char* path;
    long status;
    std::string body_start;
  };
  const Case cases[] = {
      {"/page", 200, marker_page.substr(0, 60)},
      {"/plain", 200, "Reachable, but not"},
      {"/status/298", 298, marker_page.substr(0, 20)},
      // Redirects are answers of their own, never followed.
      {"/status/301", 301, marker_page.substr(0, 20)},
      {"/missing", 404, "not here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpAnswer a = fetch(server.url(c.path));
    EXPECT_TRUE(a.answered) << a.error;
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.body.rfind(c.body_start, 0), 0u) << a.body;
    EXPECT_LE(a.body.size(), 80u);
  }
  EXPECT_EQ(server.requests("/page"), 1);  // the 301 did not lead there
}

TEST_F(HttpClientTest, ReadsNoMoreOfALongBodyThanAskedFor) {
  HttpAnswer a = fetch(server.url("/big"));
  ASSERT_TRUE(a.answered) << a.error;
  EXPECT_EQ(a.status, 200);
  ASSERT_EQ(a.body.size(), 80u);
  EXPECT_EQ(a.body.rfind(test_support::kMarker, 0), 0u);
}

TEST_F(HttpClientTest, NoAnswerFromAServerThatNeverRespondsOrAPortThatRefuses) {
  HttpAnswer hung = fetch(server.url("/hang"), 0.5);
  EXPECT_FALSE(hung.answered);
  EXPECT_NE(hung.error.find("timed out"), std::string::npos) << hung.error;
  EXPECT_EQ(server.requests("/hang"), 1);

  HttpAnswer no = fetch(refused.url("/page"));
  EXPECT_FALSE(no.answered);
  EXPECT_FALSE(no.error.empty());
}

TEST_F(HttpClientTest, AddressesOtherThanHttpAreRefusedWithoutTouchingTheNetwork) {
  for (const char* url : {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "127.0.0.1/page",
                          "http://", "http:///page", "http://127.0.0.1/a b", "gopher://x"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(platform::is_fetchable_url(url));
    HttpTicket t = client.get({.url = url});
    EXPECT_EQ(client.in_flight(), 0u);
    std::optional<HttpAnswer> a = client.take(t);
    ASSERT_TRUE(a.has_value());
    EXPECT_FALSE(a->answered);
    EXPECT_NE(a->error.find("http"), std::string::npos);
  }
  EXPECT_TRUE(platform::is_fetchable_url("HTTPS://example.org/"));
  EXPECT_TRUE(platform::is_fetchable_url(server.url("/page")));
}

TEST_F(HttpClientTest, ACancelledRequestIsStoppedAndItsAnswerNeverHandedOut) {
  HttpTicket hanging = client.get({.url = server.url("/hang"), .timeout_seconds = 60});
  HttpTicket quick = client.get({.url = server.url("/page")});
  client.cancel(quick);
  client.cancel(hanging);
  EXPECT_EQ(client.in_flight(), 0u);
  EXPECT_TRUE(client.wait_until_answered(0));
  EXPECT_FALSE(client.take(quick).has_value());
  EXPECT_FALSE(client.take(hanging).has_value());
  // The client goes on serving after a cancel.
  EXPECT_TRUE(fetch(server.url("/page")).answered);
}

TEST_F(HttpClientTest, HeldAnswersWaitUntilTheyAreDelivered) {
  client.set_manual_delivery(true);
  HttpTicket t = client.get({.url = server.url("/page")});
  ASSERT_TRUE(client.wait_until_answered(10));
  EXPECT_EQ(client.held(), 1u);
  EXPECT_FALSE(client.take(t).has_value());
  EXPECT_EQ(client.deliver_answered(), 1u);
  std::optional<HttpAnswer> a = client.take(t);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->status, 200);

  // An answer that arrived before holding was switched on is held back as well.
  client.set_manual_delivery(false);
  HttpTicket early = client.get({.url = server.url("/page")});
  ASSERT_TRUE(client.wait_until_answered(10));
  client.set_manual_delivery(true);
  EXPECT_FALSE(client.take(early).has_value());
  client.set_manual_delivery(false);
  EXPECT_TRUE(client.take(early).has_value());
}

TEST_F(HttpClientTest, ShutsDownWithARequestInFlightWithoutWaitingForItsTimeout) {
  auto short_lived = std::make_unique<HttpClient>();
  short_lived->get({.url = server.url("/hang"), .timeout_seconds = 600});
  short_lived->get({.url = refused.url("/page"), .timeout_seconds = 600});
  EXPECT_GE(short_lived->in_flight(), 1u);
  // Would sit here for ten minutes if the worker only noticed at the time-out.
  short_lived.reset();
  SUCCEED();
}

// The process-wide client as the game leaves it when the player quits: an https probe in
// flight to a server that takes the connection and never answers. Where the worker is in the
// TLS library's set-up when exit() runs is a matter of timing, so the exit comes at several
// moments after the request; each must be a clean exit 0, never a crash.
TEST(HttpClientExitTest, TheProgramExitsCleanlyWithAnHttpsRequestInFlight) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int ms : {0, 1, 2, 3, 4, 6, 8, 10, 13, 16, 20, 25, 30, 40, 60, 100}) {
    SCOPED_TRACE(ms);
    EXPECT_EXIT(
        {
          test_support::LocalHttpServer server;
          platform::http_client().get(
              {.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/hang",
               .timeout_seconds = 30});
          std::this_thread::sleep_for(std::chrono::milliseconds(ms));
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
