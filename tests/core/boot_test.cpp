// The start of the client through the entry component and the state machine: the first
// start of a new package resets local data over four frames, a second start does not.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "config/GameConfig.h"
#include "core/AppDelegate.h"
#include "core/GameClient.h"
#include "core/GameStateMachine.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "testsupport/TestSupport.h"
#include "update/AssetPathCache.h"
#include "update/UserRecord.h"

using namespace client;

namespace {

int RowCount(const std::string& db) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(h);
    return -1;
  }
  sqlite3_stmt* st = nullptr;
  int n = -1;
  if (sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM ResInfo", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(h);
  return n;
}

class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Write("StreamingAssets/config.game", R"({"AppDate": "2026-12-01", "UpdateResEnable": true})");
  }

  engine::EngineOptions Options() const {
    engine::EngineOptions o;
    o.streamingAssetsPath = (app.Path() / "StreamingAssets").string();
    o.persistentDataPath = data.Str();
    return o;
  }

  // Starts the client in a fresh engine, as a new process would.
  void StartClient(engine::Engine& e) {
    GameConfig::ClientConfigMap.clear();
    auto go = engine::GameObject::Create("GameClient");
    go->AddComponent<GameClient>();
    e.RunFrame();
  }

  // Runs frames until the server-information state has entered; returns the frames at
  // which FirstEnter and then GetServerInfo entered (-1 for none).
  std::pair<std::int64_t, std::int64_t> RunUntilServerInfo(engine::Engine& e, engine::LogCapture& log) {
    std::int64_t firstEnterAt = -1, serverInfoAt = -1;
    for (int i = 0; i < 300 && serverInfoAt < 0; ++i) {
      e.RunFrame();
      if (firstEnterAt < 0 && log.Contains("FirstEnterState Enter!")) firstEnterAt = engine::Time::frameCount();
      if (log.Contains("GetServerInfoState Enter!")) serverInfoAt = engine::Time::frameCount();
    }
    return {firstEnterAt, serverInfoAt};
  }

  testsupport::TempDir app;
  testsupport::TempDir data;
};

}  // namespace

TEST_F(BootTest, AFirstStartResetsOverFourFramesAndASecondStartSkipsTheReset) {
  engine::LogCapture log;
  {
    engine::Engine e(Options());
    StartClient(e);  // frame 1: Init entered, its preload waits
    UserRecord::Instance().SetInt("ResVersion", 7);
    AssetPathCache::Instance().UpdateDBCache("ui/a.ab", "ui/a.ab", "123", 7);
    ASSERT_EQ(RowCount(data.Str() + "/game.ndb"), 1);
    const auto [firstEnterAt, serverInfoAt] = RunUntilServerInfo(e, log);
    ASSERT_GT(firstEnterAt, 0);
    EXPECT_EQ(serverInfoAt, firstEnterAt + 4);
    EXPECT_EQ(UserRecord::Instance().GetInt("ResVersion", -1), 0);
    EXPECT_EQ(UserRecord::Instance().GetString("AppDate"), "2026-12-01");
    EXPECT_EQ(RowCount(data.Str() + "/game.ndb"), 0);  // the rows are gone, the table stays
  }
  {
    engine::Engine e(Options());
    StartClient(e);
    log.Clear();
    const auto [firstEnterAt, serverInfoAt] = RunUntilServerInfo(e, log);
    ASSERT_GT(firstEnterAt, 0);
    EXPECT_FALSE(AppDelegate::Instance().IsFirstEnterGame());
    EXPECT_EQ(serverInfoAt, firstEnterAt);  // the same frame: no reset
  }
}
