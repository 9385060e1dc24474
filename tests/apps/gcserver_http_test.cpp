// gcserver's HTTP side in a thread of the suite: the server-information service checks the
// ticket the client signs (the client's own signer builds the queries here) and the time
// window, the content server serves static files, and every fault switch does what it
// says. Without the executables' build, the same server runs as `gcserver http` below.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "HttpServer.h"
#include "config/GameConfig.h"
#include "testsupport/TestSupport.h"
#include "update/HttpRequest.h"

using gcserver::HttpFault;
using gcserver::HttpFaultKind;
using gcserver::HttpServer;
using gcserver::HttpServerOptions;

namespace {

// The tests' fixed time. It stays below 2147483647, the largest 32-bit signed value, even with the
// 61 seconds some tests add, so the cast in SignedTarget loses nothing.
constexpr std::int64_t kNow = 1'800'000'000;

class HttpServerTest : public ::testing::Test {
 protected:
  // The settings assigned here replace whatever the caller passed, so a test can vary only the
  // others, such as infoMembers. Files may be written to the content folder before or after this
  // call, but Get and SignedTarget need the server it creates.
  void StartServer(HttpServerOptions options = {}) {
    options.secretKey = std::string(client::GameConfig::HttpSecretKey);
    options.contentRoot = content.Str();
    options.clock = [] { return kNow; };
    options.timeWindowSeconds = 60;
    options.loadingTips = "tip of the day";
    // The server may call this from its own threads while the test reads the log, hence the lock.
    // The line is copied into a string because a view does not own its text.
    options.log = [this](std::string_view line) {
      std::lock_guard lock(logMutex);
      log.emplace_back(line);
    };
    server = std::make_unique<HttpServer>(std::move(options));
    std::string error;
    // A fatal assertion leaves only this function, not the test that called it. Listen comes
    // before Start so that a port that cannot be opened is reported here.
    ASSERT_TRUE(server->Listen(error)) << error;
    server->Start();
  }
  // The path and query of the signed URL the client would send.
  std::string SignedTarget(const std::string& channel, std::int64_t time,
                           std::string_view key = client::GameConfig::HttpSecretKey) const {
    const std::string root = server->Url("/serverinfo");
    // The client signs a complete URL, while the HTTP client below wants only path and query, so
    // everything before "/serverinfo" is cut off afterwards.
    const std::string url = client::HttpRequest::SignServerInfoUrl(root, channel, static_cast<std::int32_t>(time), key);
    return url.substr(url.find("/serverinfo"));
  }
  // Each request gets a new client, so a connection broken by a fault is not carried into the next
  // one. The timeout of 5 seconds keeps an answer that never comes from hanging the suite.
  httplib::Result Get(const std::string& target) {
    httplib::Client c("127.0.0.1", server->Port());
    c.set_read_timeout(5, 0);
    return c.Get(target.c_str());
  }
  std::string AllLog() {
    std::lock_guard lock(logMutex);
    std::string all;
    for (const auto& l : log) all += l + "\n";
    return all;
  }

  testsupport::TempDir content;
  std::unique_ptr<HttpServer> server;
  // Guards log, which the server's callback fills and AllLog reads.
  std::mutex logMutex;
  std::vector<std::string> log;
};

TEST_F(HttpServerTest, AnswersASignedQueryWithOneLineOfJson) {
  // The extra members come after the built-in ones, in the order given here. The exact comparison
  // below also fixes that the answer has no newline at its end.
  StartServer({.infoMembers = {{"game_host", "127.0.0.1"}, {"game_port", "7000"}}});
  auto res = Get(SignedTarget("ch01", kNow));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  const std::string self = server->Url("/");
  EXPECT_EQ(res->body, "{\"info\":\"1\",\"version_url\":\"" + self + "\",\"res_url\":\"" + self +
                           "\",\"loading_tips\":\"tip of the day\",\"game_host\":\"127.0.0.1\",\"game_port\":\"7000\"}");
  EXPECT_EQ(server->Stats().infoAccepted.load(), 1);
}

TEST_F(HttpServerTest, RefusesBadTicketsStaleTimesAndIncompleteQueriesWithoutLoggingSecrets) {
  StartServer();
  const std::string good = SignedTarget("ch01", kNow);
  // The 7 is the length of "ticket=". Taking the rest of the string relies on the ticket being the
  // last parameter of the signed URL.
  const std::string goodTicket = good.substr(good.find("ticket=") + 7);
  std::string flipped = good;
  // A last digit of 0 becomes 1 and any other becomes 0, so the ticket always changes yet keeps
  // its length and stays hexadecimal.
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  struct Case {
    const char* what;
    std::string target;
    const char* reason;
  };
  // Each row spoils one thing. The two stale rows are signed correctly for their own time, so only
  // the 60-second window can refuse them: 61 seconds is one too many on either side.
  const Case cases[] = {
      {"another key", SignedTarget("ch01", kNow, "00000000000000000000000000000000"), "bad ticket"},
      {"one digit of the ticket changed", flipped, "bad ticket"},
      {"the ticket of another channel", "/serverinfo?channel=ch02&time=" + std::to_string(kNow) + "&ticket=" + goodTicket,
       "bad ticket"},
      {"a short ticket", "/serverinfo?channel=ch01&time=" + std::to_string(kNow) + "&ticket=abc", "bad ticket"},
      {"61 s early", SignedTarget("ch01", kNow - 61), "time outside the window"},
      {"61 s late", SignedTarget("ch01", kNow + 61), "time outside the window"},
      {"no ticket", "/serverinfo?channel=ch01&time=" + std::to_string(kNow), "incomplete query"},
      {"a time that is no number", "/serverinfo?channel=ch01&time=soon&ticket=" + goodTicket, "time is not a number"},
  };
  for (const Case& c : cases) {
    auto res = Get(c.target);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, 403) << c.what;
    // The answer is the same for all refusals; the reason goes to the log alone.
    EXPECT_EQ(res->body, "{\"info\":\"0\"}\n") << c.what;
    EXPECT_NE(AllLog().find(c.reason), std::string::npos) << c.what;
  }
  // The edges of the window are inside it.
  EXPECT_EQ(Get(SignedTarget("ch01", kNow - 60))->status, 200);
  EXPECT_EQ(Get(SignedTarget("ch01", kNow + 60))->status, 200);
  // The eight rows of the table count as refused, and the two requests at the edges do not.
  EXPECT_EQ(server->Stats().infoRefused.load(), 8);
  const std::string all = AllLog();
  // The good ticket was sent in two of the refused requests, so a log that quoted queries would
  // show it here.
  EXPECT_EQ(all.find(goodTicket), std::string::npos);
  EXPECT_EQ(all.find(std::string(client::GameConfig::HttpSecretKey)), std::string::npos);
}

// The fixture always sets a key, so this test builds its own server and leaves the key at its
// default.
TEST(HttpServerKey, AServerWithoutAKeyAcceptsNoTicket) {
  // Signed with the empty key, the ticket would match an empty setting; it must not.
  HttpServer server(HttpServerOptions{.clock = [] { return kNow; }});
  std::string error;
  ASSERT_TRUE(server.Listen(error)) << error;
  server.Start();
  // With an empty root the signer returns only the query part, and the path is put in front of it
  // below.
  const std::string url = client::HttpRequest::SignServerInfoUrl("", "ch01", static_cast<std::int32_t>(kNow), "");
  httplib::Client c("127.0.0.1", server.Port());
  auto res = c.Get(("/serverinfo" + url).c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 403);
}

TEST_F(HttpServerTest, ServesStaticFilesAndNothingOutsideTheRoot) {
  content.Write("android/version", "42\n");
  content.Write("android/ui/a.ab", std::string(3000, 'a'));
  testsupport::TempDir outside;
  outside.Write("secret.txt", "no");
  StartServer();
  EXPECT_EQ(Get("/android/version")->body, "42\n");
  EXPECT_EQ(Get("/android/ui/a.ab")->body.size(), 3000u);
  // The second path would resolve to a file that exists under the root and is still refused, so it
  // is the form of the path that counts, not where it leads. Directories get 404 too, with no
  // listing.
  for (const std::string target : {"/android/missing.ab", "/android/../android/version", "/android/%2e%2e/version",
                                   "/android//version", "/android", "/"}) {
    auto res = Get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_EQ(res->status, 404) << target;
  }
  // Only the two files delivered are counted, not the six refused paths.
  EXPECT_EQ(server->Stats().files.load(), 2);
}

TEST_F(HttpServerTest, FaultSwitchesMisbehaveAsNamedAndThenServeHonestly) {
  content.Write("android/version", "1234567890");
  StartServer();
  struct Case {
    const char* faultText;
    bool transportFails;  // the client sees no complete answer
    int status;
    std::string body;
  };
  const Case cases[] = {
      {"status:503", false, 503, "error 503\n"},
      {"wrong-length:10", true, 0, ""},
      {"cut:4", true, 0, ""},
      {"drop", true, 0, ""},
  };
  for (const Case& c : cases) {
    // The suffix limits the fault to one request: "status:503" becomes "status:503x1". The honest
    // second answer below depends on it.
    const std::optional<HttpFault> fault = gcserver::ParseHttpFault(std::string(c.faultText) + "x1");
    ASSERT_TRUE(fault) << c.faultText;
    server->SetFault("/android/version", *fault);
    auto res = Get("/android/version");
    if (c.transportFails) {
      // A broken transfer may surface as no result or as a wrong body, and either will do. What
      // must not happen is the full content arriving as if nothing were wrong.
      EXPECT_TRUE(!res || res->body != "1234567890") << c.faultText;
    } else {
      ASSERT_TRUE(res) << c.faultText;
      EXPECT_EQ(res->status, c.status) << c.faultText;
      EXPECT_EQ(res->body, c.body) << c.faultText;
    }
    // Only the first request: the next one is honest.
    auto again = Get("/android/version");
    ASSERT_TRUE(again) << c.faultText;
    EXPECT_EQ(again->body, "1234567890") << c.faultText;
  }
  // The star applies the fault to every path, and the value is in milliseconds. Only a lower bound
  // is checked, so a slow machine cannot fail the test.
  server->SetFault("*", {.kind = HttpFaultKind::Delay, .value = 300});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Get("/android/version")->body, "1234567890");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(HttpServerTest, InformationFaultsGiveAMultiLineOrARefusedAnswer) {
  StartServer();
  server->SetFault("/serverinfo", {.kind = HttpFaultKind::MultiLine, .times = 1});
  const std::string multi = Get(SignedTarget("ch01", kNow))->body;
  EXPECT_EQ(multi.front(), '{');
  EXPECT_NE(multi.find(",\n\"res_url\""), std::string::npos) << multi;
  // No count is given this time, so the fault stays until ClearFaults. The ticket is valid
  // throughout: the zero comes from the fault, and unlike a real refusal the answer still carries
  // the URLs.
  server->SetFault("/serverinfo", {.kind = HttpFaultKind::InfoZero});
  const std::string zero = Get(SignedTarget("ch01", kNow))->body;
  EXPECT_EQ(zero.rfind("{\"info\":\"0\",\"version_url\"", 0), 0u) << zero;
  EXPECT_EQ(zero.find('\n'), std::string::npos);
  server->ClearFaults();
  EXPECT_EQ(Get(SignedTarget("ch01", kNow))->body.rfind("{\"info\":\"1\"", 0), 0u);
}

TEST(HttpFaultParse, NamesAndRanges) {
  struct Case {
    const char* text;
    bool ok;
    HttpFaultKind kind;
    int value;
    int times;
  };
  // A count of -1 means that no "xN" suffix was given. In "info0x1" the name is "info0" and the
  // count 1, not a hexadecimal number. Refused rows leave the remaining columns unused.
  const Case cases[] = {
      {"delay:250", true, HttpFaultKind::Delay, 250, -1},
      {"status:404x3", true, HttpFaultKind::Status, 404, 3},
      {"cut:0", true, HttpFaultKind::CutBody, 0, -1},
      {"drop", true, HttpFaultKind::Drop, 0, -1},
      {"info0x1", true, HttpFaultKind::InfoZero, 0, 1},
      {"multiline", true, HttpFaultKind::MultiLine, 0, -1},
      {"status:200", false, {}, 0, 0},  // not a fault
      {"delay", false, {}, 0, 0},
      {"drop:3", false, {}, 0, 0},
      {"delay:-1", false, {}, 0, 0},
      {"wrong-length:0", false, {}, 0, 0},
      {"stall", false, {}, 0, 0},
      {"dropx0", false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    const auto f = gcserver::ParseHttpFault(c.text);
    // This has to be fatal: the checks below dereference the result, which is empty when parsing
    // failed.
    ASSERT_EQ(f.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(f->kind, c.kind) << c.text;
    EXPECT_EQ(f->value, c.value) << c.text;
    EXPECT_EQ(f->times, c.times) << c.text;
  }
}

#ifdef GCSERVER_EXE
TEST(GcserverHttpExecutable, PrintsItsPortServesAndStopsOnSigterm) {
  testsupport::TempDir dir;
  dir.Write("android/version", "7");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    // Port 0 lets the system choose a free one, which the test then reads from the server's first
    // line.
    execl(GCSERVER_EXE, GCSERVER_EXE, "http", "--port", "0", "--content", dir.Str().c_str(), nullptr);
    // Reached only when the program could not be started. Leaving at once keeps the child from
    // carrying on as a second copy of the test suite.
    _exit(127);
  }
  // While the parent held its own write end, reading would never meet the end of the output, and a
  // server that died early would hang the test.
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  char line[256] = {};
  // Waiting for this line also ensures that the server is listening before the request is sent.
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  int port = 0;
  ASSERT_EQ(sscanf(line, "gcserver http: listening on 127.0.0.1:%d", &port), 1) << line;
  httplib::Client c("127.0.0.1", port);
  auto res = c.Get("/android/version");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "7");
  kill(pid, SIGTERM);
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_EQ(std::string(line), "gcserver http: stopped after 0 accepted and 0 refused information requests, 1 files\n");
  fclose(f);
  int status = 0;
  // Reaps the child and shows that it ended by returning 0, not by being killed by the signal.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

}  // namespace
