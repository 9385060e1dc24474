// The host activity: the string map, the desktop host's answers, its log and its call
// record, and the process-wide current host.
#include <engine/Log.h>
#include <gtest/gtest.h>
#include <host/Activity.h>
#include <host/DesktopHost.h>
#include <host/StringMap.h>

#include <memory>
#include <string>
#include <vector>

#include "testsupport/TestSupport.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using host::DesktopHost;
using host::HostResult;
using host::StringMap;

std::string Fixture() { return (testsupport::SourceDir() / "tests/host/data/answers.json").string(); }

// Drops the levels, so a test can compare the whole log, its order and its number of lines in one
// step; levels are checked apart.
std::vector<std::string> Texts(const LogCapture& capture) {
  std::vector<std::string> texts;
  for (const auto& line : capture.Lines()) texts.push_back(line.text);
  return texts;
}

TEST(StringMap, PutOfAnExistingKeyReplacesItsValueInPlace) {
  StringMap map;
  map.Put("account", "a1");
  map.Put("action", "3");
  map.Put("role", "r1");
  // This must neither move "action" behind "role" nor add a fourth entry, hence the key order and
  // the size of 3 checked below.
  map.Put("action", "4");
  EXPECT_EQ(map.Keys(), (std::vector<std::string>{"account", "action", "role"}));
  ASSERT_NE(map.Get("action"), nullptr);
  EXPECT_EQ(*map.Get("action"), "4");
  EXPECT_EQ(map.Get("missing"), nullptr);
  EXPECT_EQ(map.size(), 3u);

  // The list form puts in turn: the repeated key keeps its first place and its last value.
  const StringMap listed{{"b", "1"}, {"a", "2"}, {"b", "3"}};
  std::vector<StringMap::Entry> entries(listed.begin(), listed.end());
  EXPECT_EQ(entries, (std::vector<StringMap::Entry>{{"b", "3"}, {"a", "2"}}));
}

TEST(DesktopHost, AnswersEachTypeFromTheFileWithoutLogging) {
  DesktopHost host;
  // The capture begins before the load, so the empty log at the end covers the loading as well as
  // the calls.
  LogCapture log;
  ASSERT_TRUE(host.LoadAnswers(Fixture()));
  EXPECT_EQ(host.AnswerCount(), 9u);

  EXPECT_EQ(host.CallString("GetSdkTag"), "brindle");
  EXPECT_FLOAT_EQ(host.CallFloat("GetScreenBrightness"), 0.5f);
  // 0 is also the default, so the value alone proves little; it is the empty log at the end that
  // shows the file answered.
  EXPECT_EQ(host.CallInt("GetNotchHeight"), 0);
  EXPECT_EQ(host.CallInt("GetVolume"), 7);
  EXPECT_FLOAT_EQ(host.CallFloat("GetVolume"), 7.0f);  // any number serves as a float
  EXPECT_EQ(host.CallInt("GetFrameRate"), 45);         // an integral real serves as an int
  EXPECT_TRUE(host.CallBool("SomeBool"));
  host.Call("ShowQuitAlert");
  host.Call("GetSdkTag");  // a result the caller does not want is simply dropped
  EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(Texts(log));
}

TEST(DesktopHost, AnswerOfAnotherTypeWarnsAndGivesTheDefault) {
  DesktopHost host;
  ASSERT_TRUE(host.LoadAnswers(Fixture()));
  // Created after the load, so that it holds the lines of the calls below and nothing from reading
  // the file.
  LogCapture log;
  EXPECT_FALSE(host.CallBool("GetSdkTag"));
  EXPECT_EQ(host.CallInt("SomeBool"), 0);
  EXPECT_EQ(host.CallInt("GetScreenBrightness"), 0);
  EXPECT_EQ(host.CallInt("GetBigNumber"), 0);
  EXPECT_EQ(host.CallFloat("GetHugeNumber"), 0.0f);
  EXPECT_EQ(host.CallString("GetNotchHeight"), "");
  // The same null answer passes silently through Call in the test above, where no value is asked;
  // asking for a bool makes it a mismatch.
  EXPECT_FALSE(host.CallBool("ShowQuitAlert"));

  const std::vector<std::string> expected = {
      "Host: GetSdkTag answers a string where a bool was asked; the default is used",
      "Host: SomeBool answers a boolean where an int was asked; the default is used",
      "Host: GetScreenBrightness answers a real number where an int was asked; the default is used",
      "Host: GetBigNumber answers an integer outside the int range where an int was asked; the default is "
      "used",
      "Host: GetHugeNumber answers a number outside the float range where a float was asked; the default is "
      "used",
      "Host: GetNotchHeight answers an integer where a string was asked; the default is used",
      "Host: ShowQuitAlert answers null where a bool was asked; the default is used",
  };
  // Comparing the full list also proves that each of the seven calls warned exactly once and in
  // call order.
  EXPECT_EQ(Texts(log), expected);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Warning) << line.text;
}

TEST(DesktopHost, UnknownMethodIsLoggedWithItsKeysButNotItsValues) {
  DesktopHost host;
  LogCapture log;
  const StringMap userData{{"action", "3"}, {"token", "s3cr3t-t0ken"}};
  host.Call("CallSendUserData", &userData);
  // An empty map is not the same as no map. Notify is logged with "[]" and recorded with params
  // that are present but empty, while IsInstalled, called without a map, shows no brackets and has
  // no params.
  const StringMap empty;
  host.Call("Notify", &empty);
  EXPECT_FALSE(host.CallBool("IsInstalled"));
  EXPECT_EQ(host.CallInt("GetLevel"), 0);
  EXPECT_EQ(host.CallFloat("GetScale"), 0.0f);
  EXPECT_EQ(host.CallString("GetName"), "");

  EXPECT_EQ(Texts(log), (std::vector<std::string>{"Host: CallSendUserData [action, token]", "Host: Notify []",
                                                  "Host: IsInstalled", "Host: GetLevel", "Host: GetScale",
                                                  "Host: GetName"}));
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.level, LogLevel::Info);
    // Only the start of the token is searched for, so a value logged cut short after it would be
    // caught too.
    EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos);
  }

  // The record keeps the values, in order, for the tests that inspect what was sent.
  const std::vector<host::HostCall> calls = host.Calls();
  // An assertion that stops the test, because the lines below index up to calls[5].
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].method, "CallSendUserData");
  ASSERT_TRUE(calls[0].params.has_value());
  EXPECT_EQ(*calls[0].params, userData);
  // The record also keeps which kind of result was asked for: None for a plain Call, Bool for
  // CallBool, String for CallString.
  EXPECT_EQ(calls[0].asked, HostResult::None);
  EXPECT_TRUE(calls[1].params.has_value() && calls[1].params->empty());
  EXPECT_FALSE(calls[2].params.has_value());
  EXPECT_EQ(calls[2].asked, HostResult::Bool);
  EXPECT_EQ(calls[5].asked, HostResult::String);
}

TEST(DesktopHost, CallRecordIsCappedWithOneWarning) {
  // Room for three calls: of the five ticks below the first three fill the record, and the last
  // two find it full but must share one warning.
  DesktopHost host(3);
  LogCapture log;
  for (int i = 0; i < 5; ++i) host.Call("Tick");
  EXPECT_EQ(host.Calls().size(), 3u);
  EXPECT_EQ(log.Count("the call record is full (3 calls)"), 1u);
  host.ClearCalls();
  // Clearing has to make room again. With the record at its limit of 3 this call would be left
  // out, and finding it at index 0 shows the ticks are gone.
  host.Call("Tock");
  ASSERT_EQ(host.Calls().size(), 1u);
  EXPECT_EQ(host.Calls()[0].method, "Tock");
}

TEST(DesktopHost, BadAnswerFilesFailWithOneErrorLineAndLeaveNoAnswers) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file at all
    // Fragments that must all appear in the single error line, in no set order; the path is
    // checked separately since the temporary directory changes from run to run.
    std::vector<const char*> mustSay;
  };
  // The offsets count bytes from 0. The truncated text is 14 bytes long, so its error lies just
  // past the end at 14; in the garbage text the second comma is the ninth byte, at offset 8.
  const Case cases[] = {
      {"missing.json", nullptr, {"cannot read", "No such file or directory"}},
      {"truncated.json", "{\"GetSdkTag\": ", {"is not valid JSON", "(offset 14)"}},
      {"garbage.json", "{\"a\": 1,,}", {"is not valid JSON", "syntax error while parsing object key", "(offset 8)"}},
      {"array.json", "[1, 2]", {"must hold one JSON object"}},
      {"nested.json",
       "{\"GetSdkTag\": {\"x\": 1}}",
       {"\"GetSdkTag\" must answer null, a boolean, a number or a string"}},
      {"twice.json", "{\"A\": 1, \"A\": 2}", {"\"A\" is answered twice"}},
      {"badutf8.json", "{\"A\": \"\xff\"}", {"is not valid JSON", "ill-formed UTF-8 byte"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir.Path() / c.name).string();
    if (c.content != nullptr) dir.Write(c.name, c.content);
    DesktopHost host;
    // Good answers go in first, so the count of 0 after the bad load shows that a failure drops
    // the earlier answers rather than keeping them.
    ASSERT_TRUE(host.LoadAnswers(Fixture()));
    LogCapture log;
    EXPECT_FALSE(host.LoadAnswers(path));
    EXPECT_EQ(host.AnswerCount(), 0u);
    // One line exactly: a failure must not be reported twice on its way up. The test stops here
    // otherwise, as the next step reads the first line.
    ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(Texts(log));
    const engine::LogLine line = log.Lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find(path), std::string::npos) << line.text;
    for (const char* words : c.mustSay) EXPECT_NE(line.text.find(words), std::string::npos) << line.text;
    // With no answers left, a formerly answered method is an unknown one.
    EXPECT_EQ(host.CallString("GetSdkTag"), "");
    // Looked up with Contains because the log now holds the load error as well as this call's
    // line.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Host: GetSdkTag"));
  }
}

// A host that answers the wrong type breaks the contract; the caller still gets a default.
class WrongTypeHost final : public host::Activity {
 protected:
  // Returns a string whatever was asked, so the check that turns it into a default has to sit in
  // the base class, between this answer and the typed call.
  host::HostValue Invoke(std::string_view, const StringMap*, HostResult) override { return std::string("x"); }
};

TEST(Activity, AnAnswerOfTheWrongTypeBecomesTheDefault) {
  WrongTypeHost host;
  LogCapture log;
  EXPECT_EQ(host.CallInt("GetNotchHeight"), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Host: GetNotchHeight gave an answer of another type"));
}

TEST(CurrentHost, IsANullHostUntilOneIsInstalledAndAfterItIsRemoved) {
  LogCapture log;
  // Callers may use the current host without a null test, even when none was installed. It answers
  // with defaults and logs the call, as the next lines check.
  ASSERT_NE(host::Current(), nullptr);
  EXPECT_EQ(host::Current()->CallString("GetSdkTag"), "");
  EXPECT_EQ(host::Current()->CallFloat("GetScreenBrightness"), 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Host: GetSdkTag"));

  auto desktop = std::make_shared<DesktopHost>();
  ASSERT_TRUE(desktop->LoadAnswersJson(R"({"GetSdkTag": "brindle"})"));
  host::SetCurrent(desktop);
  EXPECT_EQ(host::Current(), desktop);
  EXPECT_EQ(host::Current()->CallString("GetSdkTag"), "brindle");

  // The current host is shared by the whole process, so removing it here also keeps it from
  // reaching tests that run later.
  host::SetCurrent(nullptr);
  EXPECT_NE(host::Current(), desktop);
  EXPECT_EQ(host::Current()->CallString("GetSdkTag"), "");
  // Only the call made while it was installed is on record; the one after the removal went
  // elsewhere. The local shared pointer keeps the host alive for this look.
  EXPECT_EQ(desktop->Calls().size(), 1u);
}

}  // namespace
