// The start of the client through the entry component and the state machine: the first
// start of a new package resets local data over four frames, a second start does not.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/AppDelegate.h"
#include "core/GameClient.h"
#include "core/GameConfig.h"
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

// Stands in for the server-information state, which the update states bring.
struct EnteredProbe : GameStateBase {
  std::int64_t enteredAt = -1;
  void StateEnter() override { enteredAt = engine::Time::frameCount(); }
  void StateUpdate() override {}
  void StateQuit() override {}
};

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
    if (!GameStateMachine::Instance().HasState(GameStateID::GetServerInfo))
      GameStateMachine::Instance().AddState(GameStateID::GetServerInfo, probe);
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

  testsupport::TempDir app;
  testsupport::TempDir data;
  static inline std::shared_ptr<EnteredProbe> probe = std::make_shared<EnteredProbe>();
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
    probe->enteredAt = -1;
    std::int64_t firstEnterAt = -1;
    for (int i = 0; i < 10 && probe->enteredAt < 0; ++i) {
      e.RunFrame();
      if (firstEnterAt < 0 && log.Contains("FirstEnterState Enter!")) firstEnterAt = engine::Time::frameCount();
    }
    ASSERT_GT(firstEnterAt, 0);
    EXPECT_EQ(probe->enteredAt, firstEnterAt + 4);
    EXPECT_EQ(UserRecord::Instance().GetInt("ResVersion", -1), 0);
    EXPECT_EQ(UserRecord::Instance().GetString("AppDate"), "2026-12-01");
    EXPECT_EQ(RowCount(data.Str() + "/game.ndb"), 0);  // the rows are gone, the table stays
  }
  {
    engine::Engine e(Options());
    StartClient(e);
    probe->enteredAt = -1;
    std::int64_t firstEnterAt = -1;
    log.Clear();
    for (int i = 0; i < 10 && probe->enteredAt < 0; ++i) {
      e.RunFrame();
      if (firstEnterAt < 0 && log.Contains("FirstEnterState Enter!")) firstEnterAt = engine::Time::frameCount();
    }
    EXPECT_FALSE(AppDelegate::Instance().IsFirstEnterGame());
    EXPECT_EQ(probe->enteredAt, firstEnterAt);  // the same frame: no reset
  }
}
