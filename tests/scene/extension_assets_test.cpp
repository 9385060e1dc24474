// The operations that take assets from the asset manager by bundle name: audio on the
// object's source and map tiles on its renderer, before and after the bundle is loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "assets/AssetManager.h"
#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Audio.h"
#include "engine/BundleWriter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "scene/SkeletonAnimation.h"
#include "scene_extensions/GameObjectExtension.h"
#include "scene_extensions/TransformExtension.h"
#include "testsupport/TestSupport.h"

using namespace client;
using X = TransformExtension;

namespace {

// The tests write two small bundles to a temporary folder, start the asset manager over it and
// call the extension operations on fresh objects. An operation that needs an asset is tried while
// its bundle is not loaded, then again after Load has driven frames until the request finished.
// The fixture ties the manager, which outlives a test, to an engine that does not, so the manager
// is reset before the engine shuts down. This name is the bundle that SetMapTile looks for when
// given 7, 1, 2.
const char* kTile = "model/map/7/1_2.ab";

class ExtensionAssets : public ::testing::Test {
 protected:
  // The engine's options are built from the temporary folders, so those members must stay declared
  // before _engine. They are then also removed after it is destroyed.
  ExtensionAssets()
      : _engine(engine::EngineOptions{.streamingAssetsPath = (_app.Path() / "StreamingAssets").string(),
                                      .persistentDataPath = _data.Str()}) {
    const auto packaged = _app.Path() / "StreamingAssets" / "android";
    engine::BundleWriter tile(kTile);
    // The _Fade of 0.5 is read back by the map tile test to show that the values came from this
    // bundle.
    tile.AddInlineAsset("material", "Material", R"({"shader": "Map/Tile", "floats": {"_Fade": 0.5}})");
    Put(tile, packaged);
    engine::BundleWriter sound("sound.ab");
    sound.AddInlineAsset("click", "AudioClip", R"({"length": 1.5, "frequency": 44100, "channels": 1})");
    Put(sound, packaged);
    engine::BackgroundLoading::SetPriority(engine::ThreadPriority::High);
    AssetManager::Instance().Start();
    engine::Application::SetTargetFrameRate(10);
  }
  ~ExtensionAssets() override {
    // The manager lives for the process: start it over for the next engine.
    AssetManager::Instance().Reset();
    _engine.Shutdown();
  }

  // A bundle name may contain folders, as kTile does, so the parent directories are created before
  // the file is written.
  static void Put(const engine::BundleWriter& w, const std::filesystem::path& dir) {
    std::filesystem::create_directories((dir / w.bundleName()).parent_path());
    std::string error;
    EXPECT_TRUE(w.WriteFile((dir / w.bundleName()).string(), error)) << error;
  }
  // Waiting for the background loads first keeps the result from depending on thread timing. The
  // manager is updated last, after the engine's frame.
  void Frame() {
    EXPECT_TRUE(_engine.WaitForLoads(10.0));
    _engine.RunFrame();
    AssetManager::Instance().Update();
  }
  // Loads the asset and waits for its request to finish.
  void Load(const std::string& bundle, const std::string& asset) {
    const auto id = AssetManager::Instance().LoadAssetAsync(bundle, asset, false);
    bool done = false;
    for (int i = 0; i < 100 && !done; ++i) {
      Frame();
      bool success = false;
      // Takes finished requests until the id 0 says there are none left; those with another id are
      // dropped. A failed request leaves done false, so the loop runs out its 100 frames and the
      // assertion below reports it.
      for (std::int32_t got; (got = AssetManager::Instance().GetFinishRequest(success)) != 0;)
        if (got == id) done = success;
    }
    // A failed ASSERT returns from Load only; the calling test goes on.
    ASSERT_TRUE(done) << bundle;
  }

  testsupport::TempDir _app;
  testsupport::TempDir _data;
  engine::Engine _engine;
};

}  // namespace

TEST_F(ExtensionAssets, AudioPlaysTheClipOfALoadedBundleOnTheObjectsSource) {
  auto go = engine::GameObject::Create("speaker");
  engine::Transform& t = go->transform();
  // No source: nothing, and nothing added.
  X::PlayAudio(t, "sound.ab", "click", 0.0f, false);
  EXPECT_EQ(X::GetAudioClipLength(t), 0.0f);
  EXPECT_FALSE(go->GetComponent<engine::AudioSource>());

  auto source = go->AddComponent<engine::AudioSource>();
  X::PlayAudio(t, "sound.ab", "click", 0.0f, true);
  EXPECT_FALSE(source->clip()) << "the bundle is not loaded";
  EXPECT_FALSE(source->isPlaying());

  Load("sound.ab", "click");
  X::PlayAudio(t, "sound.ab", "click", 0.5f, true);
  ASSERT_TRUE(source->clip());
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f) << "still waiting for its delay";
  // At the target of ten frames a second, eight frames make about 0.8 seconds, past the delay of
  // 0.5.
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_GT(source->time(), 0.0f);
  EXPECT_FLOAT_EQ(X::GetAudioClipLength(t), 1.5f);
  X::SetAudioVolume(t, 0.25f);
  EXPECT_FLOAT_EQ(source->volume(), 0.25f);

  X::StopAudio(t);
  EXPECT_FALSE(source->isPlaying());
  // Stopping also takes the clip off the source, which is why the length below is 0 again.
  EXPECT_FALSE(source->clip());
  EXPECT_EQ(X::GetAudioClipLength(t), 0.0f);
}

TEST_F(ExtensionAssets, AMapTileTakesTheTilesMaterialOnceItsBundleIsLoaded) {
  auto go = engine::GameObject::Create("tile");
  auto renderer = go->AddComponent<engine::MeshRenderer>();
  // The placeholder gives the call below something to remove; without it an empty renderer would
  // prove nothing.
  renderer->SetSharedMaterial(std::make_shared<engine::Material>("placeholder"));

  X::SetMapTile(go->transform(), 7, 1, 2);
  EXPECT_FALSE(renderer->sharedMaterial()) << "not loaded: the tile shows none";

  Load(kTile, "material");
  // The manager's own material, fetched to compare identity with what the renderer ends up
  // holding.
  const auto asset = AssetManager::Instance().GetMaterial(kTile, "material");
  ASSERT_TRUE(asset);
  GameObjectExtension::SetMapTile(*go, 7, 1, 2);
  ASSERT_TRUE(renderer->sharedMaterial()) << "a tile left without a material still takes its own";
  EXPECT_NE(renderer->sharedMaterial(), asset) << "the renderer's own copy";
  EXPECT_FLOAT_EQ(renderer->sharedMaterial()->GetFloat("_Fade"), 0.5f);

  // Another tile's bundle, not loaded.
  X::SetMapTile(go->transform(), 7, 2, 2);
  // The previous tile's material is taken off rather than left showing in the wrong place.
  EXPECT_FALSE(renderer->sharedMaterial());

  // Without a renderer: nothing.
  auto bare = engine::GameObject::Create("bare");
  X::SetMapTile(bare->transform(), 7, 1, 2);
  // The one component is the object's transform, so no renderer was added.
  EXPECT_EQ(bare->components().size(), 1u);
}

TEST_F(ExtensionAssets, OnlyPlayingASkeletonAnimationAddsItsComponent) {
  auto go = engine::GameObject::Create("spine");
  // Stopping and clearing need one already there.
  X::StopSkeletonAnimation(go->transform());
  X::ClearSkeletonAnimation(go->transform());
  GameObjectExtension::StopSkeletonAnimation(*go);
  GameObjectExtension::ClearSkeletonAnimation(*go);
  EXPECT_EQ(go->components().size(), 1u);

  // Every form of Play adds it once (the bundle is not loaded: nothing is shown).
  X::PlaySkeletonAnimation(go->transform(), "spine.ab", "hero");
  auto anim = go->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(anim);
  // The component exists even though its bundle is missing, but it has no animation object yet.
  EXPECT_FALSE(anim->animObj());
  auto other = engine::GameObject::Create("other");
  GameObjectExtension::PlaySkeletonAnimation(*other, "spine.ab", "hero");
  GameObjectExtension::PlaySkeletonAnimation(*other, "spine.ab", "hero", "run");
  GameObjectExtension::PlaySkeletonAnimation(*other, "spine.ab", "hero", "run", 2);
  // The transform and one SkeletonAnimation: three calls to Play in different forms shared the
  // same component.
  EXPECT_EQ(other->components().size(), 2u);
  EXPECT_TRUE(other->GetComponent<SkeletonAnimation>());
}
