// The five server states driven through the state machine against gcserver's HTTP service
// in a thread of the suite: the whole road with its second and third boots, once with the
// content from gcserver and once from a real nginx; the retry boxes of the server
// information (the mended silent cases among them); the version check; the download
// prompt of mobile networks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HttpServer.h"
#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "core/GameStateMachine.h"
#include "core/UpdateStates.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "tools/GameTool.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadMgr.h"
#include "update/ResService.h"
#include "update/UserRecord.h"
#include "updatetest/ContentServer.h"
#include "updatetest/Nginx.h"
#include "updatetest/UpdateFixture.h"

using namespace client;

namespace {

// What the states showed, and the buttons of the open box for the test to press.
struct RecordingScreen : UpdateStateScreen {
  std::string text;
  float percent = -1;
  std::string tips;
  bool boxOpen = false;
  int boxesShown = 0;
  std::string title, content;
  bool twoBtn = false;
  // Kept after the box closes; a test presses a button by calling one of these.
  std::function<void()> ok, cancel;
  std::vector<float> percents;

  void SetLoadingText(const std::string& t) override { text = t; }
  void SetLoadingPercent(float p) override {
    percent = p;
    percents.push_back(p);
  }
  void SetGameTips(const std::string& t) override { tips = t; }
  void ShowMsgBox(const std::string& t, const std::string& c, bool two, std::function<void()> o,
                  std::function<void()> x) override {
    boxOpen = true;
    ++boxesShown;
    title = t;
    content = c;
    twoBtn = two;
    ok = std::move(o);
    cancel = std::move(x);
  }
  // Drops only the flag. Title, content and the count stay, so a test can still check them after
  // the box has gone.
  void CloseMsgBox() override { boxOpen = false; }
};

// Updates the machine once per frame, as the application's update does.
struct MachineDriver : engine::Component {
  void Update() override { GameStateMachine::Instance().Update(); }
};

// Stands in for the real Loading state at the end of the road, so that no scripts are needed. It
// only counts its entries, which is how the tests learn that a boot got through.
struct LoadingProbe : GameStateBase {
  int entered = 0;
  void StateEnter() override { ++entered; }
  void StateUpdate() override {}
  void StateQuit() override {}
};

std::string Word(std::size_t i) { return std::string(GameConstants::LoadingWords[i]); }

// Encrypts the text in place with the seed cut to 32 bits, then writes each byte as a decimal
// number with a bar between them: the bytes 1, 2 and 3 would become "1|2|3".
std::string Seal(const std::string& text, std::int64_t seed) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  GameTool::EncryptData(bytes, static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(seed));
  std::string out;
  for (auto b : bytes) {
    if (!out.empty()) out += '|';
    out += std::to_string(b);
  }
  return out;
}

// The real states once per process (the machine is a singleton), with a probe for Loading.
LoadingProbe& Machine() {
  static auto probe = std::make_shared<LoadingProbe>();
  GameStateMachine& m = GameStateMachine::Instance();
  // Loading is added last, so finding it means that the whole set is in. Without this check the
  // second test would add the same identifiers again, which the machine answers with
  // GameStateError.
  if (!m.HasState(GameStateID::Loading)) {
    m.AddState(GameStateID::GetServerInfo, std::make_shared<GetServerInfoState>());
    m.AddState(GameStateID::CheckRes, std::make_shared<CheckResState>());
    m.AddState(GameStateID::GetFileList, std::make_shared<GetFileListState>());
    m.AddState(GameStateID::CompareFileList, std::make_shared<CompareFileListState>());
    m.AddState(GameStateID::UpdateRes, std::make_shared<UpdateResState>());
    m.AddState(GameStateID::Loading, probe);
  }
  return *probe;
}

// Puts the process-wide pieces (the machine, the configuration maps, the record and cache
// databases, the download manager) into a known state before each test and clears them afterwards.
// The server is not started here, since the tests need different options for it.
class UpdateStatesTest : public updatetest::EngineFixture {
 protected:
  UpdateStatesTest() : loading(Machine()) {
    // The probe outlives the test, so its count would otherwise still hold the entries of the test
    // before.
    loading.entered = 0;
    entry->gameObject()->AddComponent<MachineDriver>();
    UpdateStateScreen::Install(screen);
    GameConfig::ClientConfigMap.clear();
    GameConfig::ClearServerConfig();
    UserRecord::Instance().InitDB();
    // With 0 stored, a published version 0 counts as up to date and any other version leads to the
    // file list.
    UserRecord::Instance().SetInt("ResVersion", 0);
    AssetPathCache::Instance().InitDB();
    ResService::RequestTimeout = 2000;
    ResService::ReadWriteTimeout = 2000;
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ResDownloadMgr::Instance().Start();
  }
  ~UpdateStatesTest() override {
    // The downloads stop first, while the server and the cache database they may be using are
    // still there. The server is null when a test never got as far as StartServer.
    ResDownloadMgr::Instance().Stop();
    if (server) server->Stop();
    AssetPathCache::Instance().CloseDB();
    AssetPathCache::Instance().ClearPathCache();
    UpdateStateScreen::Install(nullptr);
    GameConfig::ClientConfigMap.clear();
    GameConfig::ClearServerConfig();
  }

  // Starts a server on the content directory and points the client's configuration at it. It may
  // be called again after Stop: the new server counts its requests from zero, and the URL entries
  // are written anew. The assertion on Listen returns only from this helper, not from the test
  // that called it.
  void StartServer(gcserver::HttpServerOptions options = {}) {
    options.contentRoot = content.Str();
    options.secretKey = std::string(GameConfig::HttpSecretKey);
    if (options.loadingTips.empty()) options.loadingTips = "mind the dragons";
    server = std::make_unique<gcserver::HttpServer>(std::move(options));
    std::string error;
    ASSERT_TRUE(server->Listen(error)) << error;
    server->Start();
    const std::string root = server->Url("/serverinfo");
    // The root URL in three sealed pieces, as the content build writes them.
    GameConfig::SetClientConfig("DitchId", "ch01");
    // The pieces are characters 0 to 6, 7 to 18 and 19 to the end, each sealed with its own seed.
    // They must join without a gap or an overlap, and a root shorter than 19 characters would make
    // substr throw.
    GameConfig::SetClientConfig("Url1", Seal(root.substr(0, 7), GameConfig::Url1Seed));
    GameConfig::SetClientConfig("Url2", Seal(root.substr(7, 12), GameConfig::Url2Seed));
    GameConfig::SetClientConfig("Url3", Seal(root.substr(19), GameConfig::Url3Seed));
    GameConfig::SetClientConfig("UpdateResEnable", "true");
  }
  // Version `version` with these files ("name" -> body, priority).
  void Publish(int version, const std::vector<std::tuple<std::string, std::string, int>>& files) {
    // Writes the version file, the bodies and a compressed list whose name carries the version, so
    // version 5 is described by filelist_5.db. Files of an earlier call stay on disk, but a new
    // list does not name them.
    content.Write("android/version", std::to_string(version) + "\n");
    std::string list;
    for (const auto& [name, body, priority] : files) {
      content.Write("android/" + name, body);
      list += updatetest::FileListLine(name, name, body, priority) + "\n";
    }
    content.Write("android/filelist_" + std::to_string(version) + ".db", updatetest::Compress(list));
  }
  GameStateBase* Current() { return GameStateMachine::Instance().CurrentState(); }
  // Also false when the machine has no current state, because dynamic_cast turns a null pointer
  // into null.
  template <class T>
  bool In() {
    return dynamic_cast<T*>(Current()) != nullptr;
  }
  // Calling this again acts as the next start of the application within one process: the stored
  // version and the files already downloaded are kept.
  void Boot() { GameStateMachine::Instance().ChangeState(GameStateID::GetServerInfo); }
  // Returns as soon as the probe has an entry, so a test that boots again must first set
  // loading.entered back to 0.
  bool RunToLoading() {
    RunUntil([&] { return loading.entered > 0; }, 30);
    return loading.entered > 0;
  }

  // Declared before the server, so the directory is removed only after the server has been
  // destroyed.
  testsupport::TempDir content;
  std::unique_ptr<gcserver::HttpServer> server;
  std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
  LoadingProbe& loading;
};

// Lists the entered states in order, taken from the log. The prefix has 11 characters and the
// suffix 12, hence the 23: "GameClient GetServerInfoState Enter!" has 36 characters and leaves the
// 13 of "GetServerInfo". The probe logs no such line, so Loading is missing from the result.
std::vector<std::string> Entered(const engine::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& l : log.Lines())
    if (l.text.starts_with("GameClient ") && l.text.ends_with("State Enter!")) out.push_back(l.text.substr(11, l.text.size() - 23));
  return out;
}

// The parameter names who serves the version and the resources. The server information comes from
// gcserver in both passes.
class RoadTest : public UpdateStatesTest, public ::testing::WithParamInterface<const char*> {};

// Boots three times against the same content. The first boot downloads, the second compares, finds
// nothing left and stores the version, and the third finds the versions equal and goes straight on
// to Loading.
TEST_P(RoadTest, DownloadsANewVersionThenStoresItThenSkipsTheList) {
  testsupport::TempDir nginxPrefix;
  std::unique_ptr<updatetest::Nginx> nginx;
  gcserver::HttpServerOptions options;
  if (std::string(GetParam()) == "nginx") {
    if (!updatetest::Nginx::Present()) GTEST_SKIP() << "nginx is not installed (/usr/sbin/nginx): the nginx pass is skipped";
    nginx = std::make_unique<updatetest::Nginx>(content.Str(), nginxPrefix);
    ASSERT_TRUE(nginx->ready()) << "nginx did not start; see " << nginxPrefix.Str() << "/error.log";
    // Only these two addresses move to nginx, which serves the same directory that Publish writes
    // to.
    options.versionUrl = nginx->Url();
    options.resUrl = nginx->Url();
  }
  options.infoMembers = {{"game_host", "127.0.0.1"}};
  StartServer(options);
  // 300 KiB and the three bytes of "bee" make 307203 bytes, which is the 0.29M expected in the
  // progress text.
  const std::string big(300 * 1024, 'b');
  Publish(5, {{"ui/a.ab", big, 0}, {"b.ab", "bee", 2}});

  engine::LogCapture log;
  Boot();
  ASSERT_TRUE(RunToLoading());
  EXPECT_EQ(Entered(log), (std::vector<std::string>{"GetServerInfo", "CheckRes", "GetFileList", "CompareFileList",
                                                    "UpdateRes"}));
  EXPECT_TRUE(log.Contains("CheckVersion : 0 5"));
  EXPECT_EQ(GameConfig::GetServerConfig("game_host"), "127.0.0.1");
  EXPECT_EQ(GameConfig::GetServerConfig("info"), "1");
  EXPECT_EQ(screen->tips, "mind the dragons");
  EXPECT_EQ(screen->boxesShown, 0);
  // The progress names the whole plan; the percentage never went past 100. (How far the
  // last shown figure got depends on how the transfers fell across frames: the state leaves
  // as soon as every file has finished.)
  EXPECT_TRUE(screen->text.starts_with("正在更新资源 ") && screen->text.ends_with("/0.29M")) << screen->text;
  EXPECT_GT(screen->percent, 0.0f);
  EXPECT_LE(screen->percent, 100.0f);
  std::ifstream in(data.Path() / "ui/a.ab", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), big);
  EXPECT_FALSE(ResDownloadMgr::Instance().NeedDownload("b.ab"));
  // A download does not store the version: only a compare with nothing left does.
  EXPECT_EQ(UserRecord::Instance().GetInt("ResVersion", -1), 0);

  log.Clear();
  loading.entered = 0;
  Boot();
  ASSERT_TRUE(RunToLoading());
  // The stored version is still 0, so the list is fetched and compared once more. Both files are
  // in place, so UpdateRes is not entered.
  EXPECT_EQ(Entered(log), (std::vector<std::string>{"GetServerInfo", "CheckRes", "GetFileList", "CompareFileList"}));
  EXPECT_EQ(UserRecord::Instance().GetInt("ResVersion", -1), 5);

  log.Clear();
  loading.entered = 0;
  Boot();
  ASSERT_TRUE(RunToLoading());
  EXPECT_EQ(Entered(log), (std::vector<std::string>{"GetServerInfo", "CheckRes"}));
}

INSTANTIATE_TEST_SUITE_P(Content, RoadTest, ::testing::Values("gcserver", "nginx"));

TEST_F(UpdateStatesTest, FailedServerInformationOffersARetryThatStartsAFreshVisit) {
  struct Case {
    const char* fault;
    std::size_t text;
  };
  const Case cases[] = {
      {"multiline", 12}, {"info0", 3}, {"status:500", 3}, {"drop", 3}, {"cut:10", 3},
  };
  StartServer();
  // Version 0 equals the stored one, so a visit that succeeds goes on without a file list.
  Publish(0, {});
  int requests = 0;
  for (const Case& c : cases) {
    // The "x1" spends the fault on one request: the first visit fails and the retry gets an honest
    // answer.
    server->SetFault("/serverinfo", *gcserver::ParseHttpFault(std::string(c.fault) + "x1"));
    screen->boxesShown = 0;
    Boot();
    RunUntil([&] { return screen->boxOpen; }, 10);
    ASSERT_TRUE(screen->boxOpen) << c.fault;
    EXPECT_EQ(screen->title, Word(2)) << c.fault;
    EXPECT_EQ(screen->content, Word(c.text)) << c.fault;
    EXPECT_FALSE(screen->twoBtn);
    // The server lives through all the cases, so the count runs on: 1 and 2 in the first case, 3
    // and 4 in the second, up to 10.
    requests += 1;
    EXPECT_EQ(server->Requests("/serverinfo"), requests);
    RunFrames(10);  // nothing more happens while the box waits
    EXPECT_EQ(server->Requests("/serverinfo"), requests) << c.fault;
    EXPECT_TRUE(In<GetServerInfoState>());
    // The button closes the box and enters the state again within this call, so the next two
    // checks need no frame in between.
    screen->ok();
    EXPECT_FALSE(screen->boxOpen);
    EXPECT_EQ(screen->text, Word(1));  // the fresh visit has entered
    RunUntil([&] { return !In<GetServerInfoState>(); }, 10);
    requests += 1;
    EXPECT_EQ(server->Requests("/serverinfo"), requests) << c.fault;
    EXPECT_EQ(screen->boxesShown, 1) << c.fault;
    EXPECT_EQ(GameConfig::GetServerConfig("info"), "1") << c.fault;
    RunUntil([&] { return loading.entered > 0; }, 10);
  }
}

// What a hostile server answers is read as a defined value or refused with the retry box,
// never read out of bounds (the suite runs under the sanitizers).
TEST_F(UpdateStatesTest, HostileServerInformationIsRefusedOrReadAsADefinedValue) {
  struct Case {
    const char* what;
    std::string body;
    const char* key;    // nullptr: refused
    const char* value;  // what the server configuration then holds under key
  };
  const Case cases[] = {
      {"a number of 5000 digits", R"({"info":"1","version":5)" + std::string(5000, '0') + "}", nullptr, nullptr},
      {"a huge exponent", R"({"info":"1","version":1e999999})", nullptr, nullptr},
      {"a huge negative number", R"({"info":"1","version":-1e999999})", nullptr, nullptr},
      {"a huge negative exponent", R"({"info":"1","version":-1e-999999})", "version", "-0.0"},
      {"thousands of zeros", R"({"info":"1","version":0.)" + std::string(5000, '0') + "1}", "version", "0.0"},
      {"past the 64-bit integers", R"({"info":"1","version":99999999999999999999})", "version", "1e+20"},
      {"deep nesting", R"({"info":"1","deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}", "info",
       "1"},
      {"invalid UTF-8 (replaced when decoded)", "{\"info\":\"1\",\"tips\":\"a\xff\"}", "tips", "a\xEF\xBF\xBD"},
      {"truncated", R"({"info":"1","version":[1,})", nullptr, nullptr},
      {"a NUL byte", std::string("{\"info\":\"1\",\"a\":\"\0\"}", 20), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameConfig::ClearServerConfig();
    screen->boxesShown = 0;
    engine::LogCapture log;
    GetServerInfoState state;
    state.OnHttpGetSuccess(std::vector<std::uint8_t>(c.body.begin(), c.body.end()));
    if (c.key == nullptr) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "JsonConverter: malformed JSON at offset "));
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GetServerInfoState: Parse ServerConfig Error!"));
      EXPECT_EQ(screen->boxesShown, 1);
      EXPECT_EQ(screen->content, Word(12));
      EXPECT_FALSE(GameConfig::GetServerConfig("info"));
    } else {
      EXPECT_EQ(screen->boxesShown, 0);
      EXPECT_EQ(GameConfig::GetServerConfig(c.key), c.value);
    }
  }
}

TEST_F(UpdateStatesTest, AVisitThatCanMakeNoProgressSaysSoInsteadOfHanging) {
  StartServer({.infoMembers = {{"info", "1"}}});  // a repeated key: one line, but no parse
  Publish(0, {});
  engine::LogCapture log;
  Boot();
  RunUntil([&] { return screen->boxOpen; }, 10);
  ASSERT_TRUE(screen->boxOpen);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GetServerInfoState: Parse ServerConfig Error!"));
  EXPECT_EQ(screen->content, Word(12));
  // An answer that does not parse leaves no members behind, not even the one that was repeated.
  EXPECT_FALSE(GameConfig::GetServerConfig("info"));

  // No channel: no request at all, the log line, and the same box; once the configuration
  // is whole again the button gets through.
  GameConfig::SetClientConfig("DitchId", "");
  screen->ok();
  RunFrames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GetServerInfo Error: DitchID Or RootUrl is Null!"));
  EXPECT_TRUE(screen->boxOpen);
  EXPECT_EQ(screen->content, Word(12));
  // The one request is that of the first visit; the visit without a channel sent none.
  EXPECT_EQ(server->Requests("/serverinfo"), 1);
  // A root URL entry that does not decipher counts the same.
  GameConfig::SetClientConfig("DitchId", "ch01");
  const std::string url3 = GameConfig::GetClientConfig("Url3", "");
  // The last part is not a number, so this piece cannot be turned back into bytes.
  GameConfig::SetClientConfig("Url3", "1|2|x");
  screen->ok();
  RunFrames(2);
  EXPECT_TRUE(screen->boxOpen);
  EXPECT_EQ(server->Requests("/serverinfo"), 1);
  server->Stop();
  StartServer();  // an honest server on a new port
  // The box from the failed visit is still open. Its button starts a visit that reads the
  // configuration again and so finds the new port, and the count of 1 below belongs to the new
  // server.
  screen->ok();
  ASSERT_TRUE(RunToLoading());
  EXPECT_EQ(server->Requests("/serverinfo"), 1);
}

// The stored version is compared for equality, not for order: 9 against 5 fetches the list just as
// an older version would. When the version cannot be had, the boot goes on to Loading with what it
// has, although 0 and 5 differ.
TEST_F(UpdateStatesTest, TheVersionCheckDecidesWhetherTheListIsFetched) {
  StartServer();
  struct Case {
    const char* what;
    int stored;
    bool versionFails;
    std::vector<std::string> road;
  };
  const Case cases[] = {
      {"equal", 5, false, {"GetServerInfo", "CheckRes"}},
      {"lower on the server", 9, false, {"GetServerInfo", "CheckRes", "GetFileList", "CompareFileList", "UpdateRes"}},
      {"no version file", 0, true, {"GetServerInfo", "CheckRes"}},
  };
  for (const Case& c : cases) {
    Publish(5, {{"v.ab", "v", 0}});
    // This fault has to outlast all three attempts, so it is given no count and is cleared at the
    // end of the round.
    if (c.versionFails) server->SetFault("/android/version", {.kind = gcserver::HttpFaultKind::Status, .value = 404});
    // Set in each round, because a download leaves the stored version alone and the 9 of the
    // second case would otherwise carry over.
    UserRecord::Instance().SetInt("ResVersion", c.stored);
    engine::LogCapture log;
    loading.entered = 0;
    Boot();
    ASSERT_TRUE(RunToLoading()) << c.what;
    EXPECT_EQ(Entered(log), c.road) << c.what;
    server->ClearFaults();
  }
  EXPECT_EQ(server->Requests("/android/version"), 5);  // 1 + 1 + three attempts
  // With the update switched off the version is not even asked for.
  GameConfig::SetClientConfig("UpdateResEnable", "false");
  loading.entered = 0;
  Boot();
  ASSERT_TRUE(RunToLoading());
  EXPECT_EQ(server->Requests("/android/version"), 5);
}

TEST_F(UpdateStatesTest, OffALocalNetworkThePlayerIsAskedBeforeTheDownload) {
  StartServer();
  const std::string body(3 * 1024 * 1024 / 2, 'z');  // 1.50M
  Publish(3, {{"z.ab", body, 0}});
  for (auto reach : {engine::NetworkReachability::ReachableViaCarrierDataNetwork,
                     engine::NetworkReachability::NotReachable}) {
    engine::Application::SetInternetReachability(reach);
    Boot();
    RunUntil([&] { return screen->boxOpen; }, 15);
    ASSERT_TRUE(screen->boxOpen);
    EXPECT_TRUE(In<CompareFileListState>());
    EXPECT_TRUE(screen->twoBtn);
    EXPECT_EQ(screen->content, "游戏需要下载1.50M资源，检测到当前不在wifi环境，是否继续下载更新资源?");
    screen->cancel();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_FALSE(screen->boxOpen);
  }
  // A project's own texts, where its configuration gives them, with the numbers in place.
  GameConfig::SetClientConfig("LoadingWord2", "Notice");
  GameConfig::SetClientConfig("LoadingWord9", "Download {0:N2} MB over mobile data?");
  Boot();
  RunUntil([&] { return screen->boxOpen; }, 15);
  ASSERT_TRUE(screen->boxOpen);
  EXPECT_EQ(screen->title, "Notice");
  EXPECT_EQ(screen->content, "Download 1.50 MB over mobile data?");
  EXPECT_EQ(screen->text, Word(8));  // the state's own text was left to the framework
  screen->cancel();
  GameConfig::ClientConfigMap.erase("LoadingWord2");
  GameConfig::ClientConfigMap.erase("LoadingWord9");
  // This time the player agrees.
  Boot();
  RunUntil([&] { return screen->boxOpen; }, 15);
  ASSERT_TRUE(screen->boxOpen);
  screen->ok();
  EXPECT_TRUE(In<UpdateResState>());
  ASSERT_TRUE(RunToLoading());
  EXPECT_FALSE(ResDownloadMgr::Instance().NeedDownload("z.ab"));
}

TEST_F(UpdateStatesTest, WhatLiesBelowTheRequiredPriorityIsLeftForLater) {
  StartServer();
  Publish(4, {{"low.ab", "low", 1}});
  // The file has priority 1 and the client asks for at least 2, so the compare plans no download
  // and UpdateRes is skipped.
  GameConfig::SetClientConfig("DownloadPriority", "2");
  engine::LogCapture log;
  Boot();
  ASSERT_TRUE(RunToLoading());
  EXPECT_EQ(Entered(log).back(), "CompareFileList");
  EXPECT_TRUE(ResDownloadMgr::Instance().NeedDownload("low.ab"));
  // The file left out still counts as missing, so the version is not stored and the next boot will
  // compare the list again.
  EXPECT_EQ(UserRecord::Instance().GetInt("ResVersion", -1), 0);
}

}  // namespace
