/*
 * Runs client requests against a test content server and checks which delegate each outcome
 * reaches, with what data, and that requests are disposed. In the fixture tests a Create call
 * starts a routine, RunUntil steps frames until the routines have ended, and the assertions read
 * what the delegates stored in locals. Those locals are captured by reference, so a test has to
 * finish or destroy its routines before it returns. The later tests call the text, signing and
 * browser functions directly, and two of them change process-wide settings that they set again at
 * the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "engine/Log.h"
#include "tools/GameTool.h"
#include "update/HttpRequest.h"
#include "updatetest/ContentServer.h"
#include "updatetest/UpdateFixture.h"

using client::HttpRequest;
using updatetest::ContentServer;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

class HttpRequestTest : public updatetest::EngineFixture {
 protected:
  explicit HttpRequestTest(bool virtualWaitsForNetwork = true) : EngineFixture(virtualWaitsForNetwork) {
    server.Put("/hello", "hello world");
    server.Put("/bad-utf8", std::string("ok \xFF\xC3 end", 9));
  }
  ContentServer server;
};

// Frames that go on while a request stalls, as under the real clock.
class StalledHttpRequestTest : public HttpRequestTest {
 protected:
  StalledHttpRequestTest() : HttpRequestTest(false) {}
};

// What each delegate received, and how often.
struct Seen {
  // Counters rather than flags, so that a delegate called twice reads 2 and fails the comparison
  // with 1.
  int success = 0;
  int fail = 0;
  std::string text;
  std::vector<std::uint8_t> bytes;
  engine::WebRequestPtr www;
};

TEST_F(HttpRequestTest, EveryFormCallsExactlyOneDelegateAndDisposes) {
  const std::string missing = server.Url("/missing");
  Seen bytesOk, bytesFail, luaOk, luaFail, wwwOk, wwwFail;
  // The parameter type of the success lambda picks the overload: a byte vector selects the raw
  // form, a string the decoded text form.
  HttpRequest::CreateGetRequest(
      server.Url("/hello"), [&](const std::vector<std::uint8_t>& d) { ++bytesOk.success, bytesOk.bytes = d; },
      [&](const std::string&) { ++bytesOk.fail; });
  HttpRequest::CreateGetRequest(
      missing, [&](const std::vector<std::uint8_t>&) { ++bytesFail.success; },
      [&](const std::string& m) { ++bytesFail.fail, bytesFail.text = m; });
  HttpRequest::CreateGetRequest(
      server.Url("/bad-utf8"), [&](const std::string& t) { ++luaOk.success, luaOk.text = t; },
      [&](const std::string&) { ++luaOk.fail; });
  HttpRequest::CreateGetRequest(
      missing, [&](const std::string&) { ++luaFail.success; }, [&](const std::string& m) { ++luaFail.fail, luaFail.text = m; });
  HttpRequest::CreateWWWGetRequest(
      server.Url("/hello"), [&](const engine::WebRequestPtr& w) { ++wwwOk.success, wwwOk.www = w; },
      [&](const engine::WebRequestPtr&) { ++wwwOk.fail; });
  HttpRequest::CreateWWWGetRequest(
      missing, [&](const engine::WebRequestPtr&) { ++wwwFail.success; },
      [&](const engine::WebRequestPtr& w) { ++wwwFail.fail, wwwFail.www = w; });

  RunUntil([&] { return engine.RunningRoutineCount() == 0; });
  RunFrames(3);  // nothing is called twice

  EXPECT_EQ(std::make_pair(bytesOk.success, bytesOk.fail), std::make_pair(1, 0));
  EXPECT_EQ(bytesOk.bytes, Bytes("hello world"));
  EXPECT_EQ(std::make_pair(bytesFail.success, bytesFail.fail), std::make_pair(0, 1));
  EXPECT_NE(bytesFail.text.find("404"), std::string::npos) << bytesFail.text;  // the engine's text
  EXPECT_EQ(std::make_pair(luaOk.success, luaOk.fail), std::make_pair(1, 0));
  // FF can start no sequence, and C3 is followed by a space instead of a continuation byte, so the
  // two bytes are replaced separately.
  EXPECT_EQ(luaOk.text, "ok \xEF\xBF\xBD\xEF\xBF\xBD end");  // each bad sequence is one U+FFFD
  EXPECT_EQ(std::make_pair(luaFail.success, luaFail.fail), std::make_pair(0, 1));
  EXPECT_EQ(luaFail.text, bytesFail.text);
  EXPECT_EQ(std::make_pair(wwwOk.success, wwwOk.fail), std::make_pair(1, 0));
  EXPECT_EQ(std::make_pair(wwwFail.success, wwwFail.fail), std::make_pair(0, 1));
  // This check stops the test, because the lines below dereference both pointers. The body is read
  // after the routines ended, so it has to stay readable after disposal.
  ASSERT_TRUE(wwwOk.www && wwwFail.www);
  EXPECT_EQ(wwwOk.www->text(), "hello world");
  // A 404 that came with a body is still a failure; both requests were disposed.
  EXPECT_TRUE(wwwFail.www->error().has_value());
  EXPECT_TRUE(wwwOk.www->IsDisposed());
  EXPECT_TRUE(wwwFail.www->IsDisposed());
}

TEST_F(HttpRequestTest, PostFormsSendTheForm) {
  engine::WebForm form;
  form.AddField("a", "1 & 2");
  form.AddField("b", "\xC3\xA9");
  std::string text;
  std::vector<std::uint8_t> bytes;
  // Adds the result of the comparison, so 1 means one call with the right text; a wrong reply adds
  // 0.
  int www = 0;
  HttpRequest::CreatePostRequest(
      server.Url("/echo"), form, [&](const std::string& t) { text = t; }, [](const std::string&) {});
  HttpRequest::CreatePostRequest(
      server.Url("/echo"), form, [&](const std::vector<std::uint8_t>& d) { bytes = d; }, [](const std::string&) {});
  HttpRequest::CreateWWWPostRequest(
      server.Url("/echo"), form, [&](const engine::WebRequestPtr& w) { www += w->text() == "1 & 2;\xC3\xA9"; },
      [](const engine::WebRequestPtr&) {});
  RunUntil([&] { return engine.RunningRoutineCount() == 0; });
  EXPECT_EQ(text, "1 & 2;\xC3\xA9");
  EXPECT_EQ(bytes, Bytes("1 & 2;\xC3\xA9"));
  EXPECT_EQ(www, 1);
}

TEST_F(HttpRequestTest, ReturnedRoutinesSendNothingUntilRun) {
  std::string got;
  // The first routine assigns got and the second appends to it, so the final text also depends on
  // their order: "hello world", then "x;".
  engine::Routine get = HttpRequest::CreateGetRequestCoroutine(
      server.Url("/hello"), [&](const std::vector<std::uint8_t>& d) { got.assign(d.begin(), d.end()); },
      [](const std::string&) {});
  engine::WebForm form;
  form.AddField("a", "x");
  engine::Routine post = HttpRequest::CreatePosRequestCoroutine(
      server.Url("/echo"), form, [&](const std::vector<std::uint8_t>& d) { got += std::string(d.begin(), d.end()); },
      [](const std::string&) {});
  RunFrames(20);
  EXPECT_EQ(server.Requests("/hello") + server.Requests("/echo"), 0);
  // Each routine is moved into the component that runs it, so the local must not be used
  // afterwards. Waiting in between keeps the two from overlapping.
  entry->StartCoroutine(std::move(get));
  RunUntil([&] { return engine.RunningRoutineCount() == 0; });
  entry->StartCoroutine(std::move(post));
  RunUntil([&] { return engine.RunningRoutineCount() == 0; });
  EXPECT_EQ(got, "hello worldx;");
}

TEST_F(StalledHttpRequestTest, AnAbandonedRoutineCallsNoDelegate) {
  server.SetFault("/hello", {.kind = updatetest::Fault::StallHeaders});
  int calls = 0;
  HttpRequest::CreateGetRequest(
      server.Url("/hello"), [&](const std::vector<std::uint8_t>&) { ++calls; }, [&](const std::string&) { ++calls; });
  // The request has to be on the server before the entry object goes; otherwise the test would
  // only cover a request that was never sent.
  RunUntil([&] { return server.Requests("/hello") == 1; });
  engine.DestroyImmediate(entry->GetGameObject());  // the entry component goes, and its routines
  // Released only after the destruction, so that the reply can arrive during the next frames and
  // would expose a delegate still attached.
  server.ReleaseStalls();
  RunFrames(50);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

TEST_F(HttpRequestTest, ADelegateThatThrowsStillDisposesAndReachesTheFrameLoop) {
  engine::WebRequestPtr seen;
  engine::LogCapture log;
  HttpRequest::CreateWWWGetRequest(
      server.Url("/hello"),
      [&](const engine::WebRequestPtr& w) {
        // Kept before the throw, because the test needs the request afterwards to see that it was
        // disposed in spite of the exception.
        seen = w;
        throw std::runtime_error("delegate fault");
      },
      [](const engine::WebRequestPtr&) {});
  RunUntil([&] { return seen != nullptr && engine.RunningRoutineCount() == 0; });
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->IsDisposed());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "delegate fault"));
}

// A script that does not care about one outcome passes nil for its handler, which reaches
// C++ as an empty delegate: that outcome then calls nothing, rather than throwing
// std::bad_function_call into the frame loop.
TEST_F(HttpRequestTest, AnEmptyDelegateIsSkipped) {
  engine::LogCapture log;
  int textOk = 0, bytesFailed = 0;
  // The callback type is spelled out because an empty delegate has no parameter list from which
  // the overload could be chosen. These two calls cover both outcomes.
  HttpRequest::CreateGetRequest(server.Url("/missing"), HttpRequest::HttpLuaCallback{}, HttpRequest::HttpLuaCallback{});
  HttpRequest::CreateGetRequest(server.Url("/hello"), HttpRequest::HttpLuaCallback{}, HttpRequest::HttpLuaCallback{});
  HttpRequest::CreateGetRequest(
      server.Url("/hello"), [&](const std::string&) { ++textOk; }, HttpRequest::HttpLuaCallback{});
  HttpRequest::CreateGetRequest(
      server.Url("/missing"), HttpRequest::HttpSuccessCallback{}, [&](const std::string&) { ++bytesFailed; });
  HttpRequest::CreateWWWGetRequest(server.Url("/missing"), HttpRequest::HttpCallback{}, HttpRequest::HttpCallback{});
  RunUntil([&] { return engine.RunningRoutineCount() == 0; });
  EXPECT_EQ(textOk, 1);
  EXPECT_EQ(bytesFailed, 1);
  // An exception from a delegate ends up in the error log, as the test above expects, so an empty
  // delegate that was invoked would show here.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "bad_function_call"));
}

TEST(HttpRequestText, DecodeUtf8ReplacesEachIllFormedSequence) {
  // Inputs are std::string so that the NUL row keeps its length. E4 B8 begins a valid three-byte
  // sequence and is replaced as a unit; C0 can begin none, so C0 AF gives two replacements; A0 may
  // not follow ED, so ED A0 80 gives three. The literal in the FF row is split to keep b from
  // being read as another hex digit.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},  // valid stays
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},                                          // a byte that is never UTF-8
      {"\xE4\xB8", "\xEF\xBF\xBD"},                                                // a sequence cut at the end: one
      {"\xE4\xB8z", "\xEF\xBF\xBDz"},                                              // ... or cut by ASCII
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                    // an overlong form
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                    // a surrogate
      {std::string("\0x", 2), std::string("\0x", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpRequest::DecodeUtf8(Bytes(c.in)), c.out) << c.in;
}

// The digest input is "channel=C&time=T" followed directly by the key; the query joins its
// three parts with ampersands.
TEST(HttpRequestText, EscapeUrlPathEncodesEachSegmentAndKeepsTheSlashes) {
  // Letters, digits and - . _ ~ stay, a backslash becomes a slash, and the other bytes shown
  // become % with two uppercase hex digits, so a space is %20. The percent sign is encoded too,
  // "%f" turning into "%25f", so a path must be passed in unescaped.
  const struct {
    std::string_view path, url;
  } cases[] = {
      {"ui/main_1.ab", "ui/main_1.ab"},
      {"Az09-._~", "Az09-._~"},
      {"a b/c#d?e%f+g.ab", "a%20b/c%23d%3Fe%25f%2Bg.ab"},
      {"\xE5\x9C\xB0\xE5\x9B\xBE/\xE6\x97\xA5.ab", "%E5%9C%B0%E5%9B%BE/%E6%97%A5.ab"},  // CJK, as UTF-8 bytes
      {"win\\dir\\f.ab", "win/dir/f.ab"},
      {"&=;:@!$'()*,[]", "%26%3D%3B%3A%40%21%24%27%28%29%2A%2C%5B%5D"},
      {std::string_view("\0\x7F\xFF", 3), "%00%7F%FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpRequest::EscapeUrlPath(c.path), c.url) << c.path;
}

TEST(HttpRequestSigning, TheKeyFollowsTheTimeDigitsInsideTheDigestOnly) {
  const std::string url = HttpRequest::SignServerInfoUrl("http://info.test/api", "ch01", 1700000000, "k3y");
  const std::string ticket = client::GameTool::GetMD5(std::string_view("channel=ch01&time=1700000000k3y"));
  EXPECT_EQ(url, "http://info.test/api?channel=ch01&time=1700000000&ticket=" + ticket);
  // The key has letters that are no hex digits, so the ticket cannot contain it by chance; a match
  // would be the key itself.
  EXPECT_EQ(url.find("k3y"), std::string::npos);
  EXPECT_EQ(ticket.size(), 32u);
}

// "Url1".."Url3" as the content build seals them: the bytes enciphered with the entry's
// seed, written as decimals joined by "|".
std::string Seal(const std::string& text, std::int64_t seed) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  client::GameTool::EncryptData(bytes, static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(seed));
  std::string out;
  // The separator is left out only while the output is empty, so bytes 12 and 200 give "12|200".
  // to_string writes the byte's number, not its character.
  for (auto b : bytes) out += (out.empty() ? "" : "|") + std::to_string(b);
  return out;
}

TEST(HttpRequestSigning, TheServerInfoUrlNeedsAChannelAndARootUrl) {
  using client::GameConfig;
  // The map is static and outlives a test, so entries left by another one could make the first
  // expectation fail.
  GameConfig::ClientConfigMap.clear();
  engine::LogCapture log;
  EXPECT_EQ(HttpRequest::CreateServerInfoUrl(), std::nullopt);  // neither
  GameConfig::SetClientConfig("DitchId", "ch01");
  EXPECT_EQ(HttpRequest::CreateServerInfoUrl(), std::nullopt);  // no root URL
  EXPECT_EQ(log.Count("GetServerInfo Error: DitchID Or RootUrl is Null!"), 2u);

  GameConfig::SetClientConfig("Url1", Seal("http://", GameConfig::Url1Seed));
  GameConfig::SetClientConfig("Url2", Seal("info.test", GameConfig::Url2Seed));
  GameConfig::SetClientConfig("Url3", Seal("/api", GameConfig::Url3Seed));
  const auto before = client::GameTool::GetTimeStamp();
  const auto url = HttpRequest::CreateServerInfoUrl();
  ASSERT_TRUE(url.has_value());
  const std::string prefix = "http://info.test/api?channel=ch01&time=";
  ASSERT_EQ(url->rfind(prefix, 0), 0u) << *url;
  // stoll stops at the ampersand before the ticket, so only the time digits are read.
  const auto stamp = std::stoll(url->substr(prefix.size()));
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, before + 2);
  // Signing again with the time found in the URL makes the whole text comparable, ticket included.
  EXPECT_EQ(*url, HttpRequest::SignServerInfoUrl("http://info.test/api", "ch01", static_cast<std::int32_t>(stamp),
                                                 GameConfig::HttpSecretKey));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(GameConfig::HttpSecretKey), std::string::npos);
  GameConfig::ClientConfigMap.clear();
}

TEST(HttpRequestBrowser, TheOpenerGetsTheUrlAsOneArgumentAndOnlyWebUrls) {
  testsupport::TempDir dir;
  const auto out = dir.Path() / "args";
  const auto opener = dir.Path() / "opener.sh";
  {
    std::ofstream s(opener);
    // The script writes the argument count, then each argument on its own line, to a temporary
    // name and renames the file at the end. The test polls for the final name, so it does not read
    // a half-written file.
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '"
      << out.string() << "'\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  HttpRequest::BrowserOpener = opener.string();

  engine::LogCapture log;
  // Four entries have a wrong or missing scheme, one has no host, one contains a space and one a
  // line feed followed by what looks like an option.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "/bin/sh", "http://", "https://a b",
                              "http://x\n--flag", "ftp://host/x"}) {
    HttpRequest::OpenUrlOnDefaultBrowser(refused);
  }
  EXPECT_EQ(log.Count("only http and https URLs are opened"), 7u);

  // A URL full of what a shell would act on reaches the opener as it is, in one piece.
  const std::string url = "https://example.test/a?b=1&c=$(touch%20x);d='q'|e";
  HttpRequest::OpenUrlOnDefaultBrowser(url);
  // The opener's file may appear only after the call returns. The deadline keeps an opener that
  // never ran from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(testsupport::ReadFile(out), "1\n" + url + "\n");
  HttpRequest::BrowserOpener = "xdg-open";
}

}  // namespace
