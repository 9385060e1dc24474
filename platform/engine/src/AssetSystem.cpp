/*
 * Loads and unloads bundles, assets and scenes. Plan follows an entry's references and lists what
 * the load needs, DecodePlan reads and decodes what is missing, and BuildPlan links the results
 * into objects and caches the assets among them with their owner. The synchronous calls run these
 * steps in a row; the asynchronous ones plan at once and leave the rest to a LoaderJob, whose Work
 * decodes on the loader thread and whose Finish runs when the loader is polled. The caches, the
 * bundle list and the orphans belong to the main thread, so Work leaves them alone.
 */
#include "AssetSystem.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "AssetCodecs.h"
#include "EngineState.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace engine {

// What one load needs: the asked-for entry and, before it, every entry it references
// that is not loaded yet, each once.
struct PlanNode {
  // Checked for loaded again in BuildPlan, since the bundle can be unloaded while the loader
  // thread works.
  std::shared_ptr<AssetSourceState> owner;
  std::shared_ptr<const AssetTable> table;  // keeps entry valid
  std::shared_ptr<AssetSource> source;      // the loader thread reads through this copy
  const AssetEntry* entry = nullptr;
  ObjectPtr object;  // loaded before the plan was made, or built by it
  // Filled by DecodePlan and dropped by BuildPlan; stays null for a node that already had its
  // object.
  std::unique_ptr<DecodedAsset> decoded;
  std::vector<std::size_t> refs;  // nodes, in the order of entry->refs
};

// If A references B and C, and B references C, the nodes become C, B, A. B then has refs {0} and A
// has refs {1, 0}, so C is read once and is built before both of its users.
struct LoadPlan {
  std::vector<PlanNode> nodes;  // a node's references come before it; the asked-for entry is last
  std::map<const AssetEntry*, std::size_t> index;
  std::vector<const AssetEntry*> stack;  // while planning: the chain of references followed
};

namespace {

// Time the loader may spend on finishing jobs in one frame. The return after the switch covers a
// value outside the enum.
constexpr std::chrono::milliseconds Budget(ThreadPriority p) {
  switch (p) {
    case ThreadPriority::Low:
      return std::chrono::milliseconds(2);
    case ThreadPriority::BelowNormal:
      return std::chrono::milliseconds(4);
    case ThreadPriority::Normal:
      return std::chrono::milliseconds(10);
    case ThreadPriority::High:
      return std::chrono::milliseconds(50);
  }
  return std::chrono::milliseconds(4);
}

// An empty error means success, here and in all jobs. A result must be set before this call,
// because Complete marks the operation as done.
template <class Op>
void Finish(Op& op, const std::string& error, const char* what) {
  if (!error.empty()) Log::Warning("{}: {}", what, error);
  op.Complete(error);
}

// An operation that fails (or succeeds with what it already has) at the next frame.
template <class Op>
class CompleteJob final : public LoaderJob {
 public:
  CompleteJob(std::shared_ptr<Op> op, std::string error, const char* what)
      : _op(std::move(op)), _error(std::move(error)), _what(what) {}
  bool Finish() override {
    // Qualified, because the member Finish hides the free function of the same name.
    engine::Finish(*_op, _error, _what);
    return true;
  }

 private:
  std::shared_ptr<Op> _op;
  std::string _error;
  // Kept as a bare pointer, so it must outlive the job; the callers pass string literals.
  const char* _what;
};

class OpenJob final : public LoaderJob {
 public:
  OpenJob(AssetSystem& system, std::string path, std::uint32_t crc, std::uint64_t offset,
          std::shared_ptr<AssetBundleCreateRequest> op)
      : _system(system), _path(std::move(path)), _crc(crc), _offset(offset), _op(std::move(op)) {}
  void Work() override { _source = ZipSource::Open(_path, _crc, _offset, *_table, _error); }
  bool Finish() override {
    // Register can still refuse the bundle, for a name already in use. It then writes _error, so
    // the Finish below reports the failure.
    if (_error.empty()) _op->SetResult(_system.Register(std::move(_source), std::move(_table), _error));
    _source.reset();
    engine::Finish(*_op, _error, "AssetBundle.LoadFromFileAsync");
    return true;
  }

 private:
  AssetSystem& _system;
  std::string _path;
  std::uint32_t _crc;
  std::uint64_t _offset;
  std::shared_ptr<AssetBundleCreateRequest> _op;
  std::shared_ptr<AssetTable> _table = std::make_shared<AssetTable>();
  std::shared_ptr<ZipSource> _source;
  std::string _error;
};

class AssetLoadJob final : public LoaderJob {
 public:
  AssetLoadJob(AssetSystem& system, LoadPlan plan, std::shared_ptr<AssetRequest> op)
      : _system(system), _plan(std::move(plan)), _op(std::move(op)) {}
  void Work() override { DecodePlan(_plan, _op.get(), _error); }
  bool Finish() override {
    // BuildPlan must not run after a failed decode, as the nodes from the failed one on have no
    // decoded data. The asked-for asset is the last node.
    if (_error.empty() && _system.BuildPlan(_plan, _error)) _op->SetResult(_plan.nodes.back().object);
    engine::Finish(*_op, _error, "LoadAssetAsync");
    return true;
  }

 private:
  AssetSystem& _system;
  LoadPlan _plan;
  std::shared_ptr<AssetRequest> _op;
  std::string _error;
};

// Finish can be called many times: it returns false, and so stays with the loader, until the
// operation allows activation. Meanwhile the plan's pointers keep the built objects in use, so
// ReleaseUnused does not take them for unused.
class SceneLoadJob final : public LoaderJob {
 public:
  SceneLoadJob(AssetSystem& system, LoadPlan plan, std::shared_ptr<SceneOperation> op, LoadSceneMode mode)
      : _system(system), _plan(std::move(plan)), _op(std::move(op)), _mode(mode) {}
  void Work() override { DecodePlan(_plan, _op.get(), _error); }
  bool Finish() override {
    if (!_built) {
      // Set before building, so the plan is built once however often Finish is polled.
      _built = true;
      if (_error.empty()) _system.BuildPlan(_plan, _error);
    }
    // Comes before the activation check: a failed load completes even while activation is held
    // back.
    if (!_error.empty()) {
      engine::Finish(*_op, _error, "LoadSceneAsync");
      return true;
    }
    if (!_op->allowSceneActivation()) {
      // The same 0.9 that DecodePlan ends on; the rest is left for the activation.
      _op->SetProgress(0.9f);
      return false;
    }
    const auto asset = std::static_pointer_cast<SceneAsset>(_plan.nodes.back().object);
    Engine& e = _system.engine();
    auto scene = e.CreateScene(asset->GetName(), asset->path());
    if (_mode == LoadSceneMode::Single) {
      // The old scenes go before the new one's objects wake, as a single load replaces them.
      auto loaded = e.state().scenes;
      // Walks a copy, so changes that unloading makes to the engine's list can't upset the loop.
      // The new scene and the persistent scene stay.
      for (auto& s : loaded)
        if (s != scene && s != e.state().persistentScene) e.UnloadScene(s);
      e.SetActiveScene(scene);
    }
    // An additive load comes here directly, with the other scenes and the active scene left as
    // they were.
    for (const auto& root : asset->roots()) InstantiateInto(root, scene.get(), asset->path());
    _op->SetResult(std::move(scene));
    engine::Finish(*_op, {}, "LoadSceneAsync");
    return true;
  }

 private:
  AssetSystem& _system;
  LoadPlan _plan;
  std::shared_ptr<SceneOperation> _op;
  LoadSceneMode _mode;
  std::string _error;
  bool _built = false;
};

class SceneUnloadJob final : public LoaderJob {
 public:
  SceneUnloadJob(Engine& engine, std::shared_ptr<Scene> scene, std::shared_ptr<SceneOperation> op)
      : _engine(engine), _scene(std::move(scene)), _op(std::move(op)) {}
  bool Finish() override {
    std::string error;
    _engine.UnloadScene(_scene, &error);
    // The scene is handed over even when UnloadScene reported an error; the caller tells the two
    // cases apart by the error.
    _op->SetResult(std::move(_scene));
    engine::Finish(*_op, error, "UnloadSceneAsync");
    return true;
  }

 private:
  Engine& _engine;
  std::shared_ptr<Scene> _scene;
  std::shared_ptr<SceneOperation> _op;
};

class ReleaseJob final : public LoaderJob {
 public:
  ReleaseJob(AssetSystem& system, std::shared_ptr<AssetOperation> op) : _system(system), _op(std::move(op)) {}
  bool Finish() override {
    _system.ReleaseUnused();
    _op->Complete({});
    return true;
  }

 private:
  AssetSystem& _system;
  std::shared_ptr<AssetOperation> _op;
};

std::string NodeLabel(const PlanNode& n) { return n.owner->Label(n.entry->name); }

}  // namespace

// An entry "hero" reads as "ui/hero" when the bundle is named "ui", and as "Resources/hero" when
// it is built in.
std::string AssetSourceState::Label(std::string_view entry) const {
  return (isResources ? std::string("Resources") : name) + "/" + std::string(entry);
}

void AssetOperation::Complete(std::string error) {
  // Stored before MarkDone, so whoever is told of the end finds the error in place.
  _error = std::move(error);
  MarkDone();
}

// ---------------------------------------------------------------------------------------

AssetSystem::AssetSystem(Engine& engine) : _engine(engine) {}
AssetSystem::~AssetSystem() { Shutdown(); }

// The budget becomes a deadline: at Normal priority, Poll gets the current time plus 10 ms.
void AssetSystem::FrameStart() { _loader.Poll(std::chrono::steady_clock::now() + Budget(priority)); }

bool AssetSystem::WaitIdle(double timeoutSeconds) {
  // A negative timeout counts as zero.
  return _loader.WaitIdle(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::max(0.0, timeoutSeconds))));
}

// Runs once, though the destructor calls it again. The flag goes up first so that the asynchronous
// calls refuse new work, and the loader stops before the objects are destroyed so that no job
// works with them.
void AssetSystem::Shutdown() {
  if (_shutDown) return;
  _shutDown = true;
  _loader.Stop();
  // A copy, because Unload erases each bundle from _bundles.
  auto bundles = _bundles;
  for (auto& b : bundles) Unload(*b, true);
  if (_resources) {
    for (auto& [name, o] : _resources->assets) _engine.DestroyImmediate(o);
    _resources->assets.clear();
  }
  for (auto& o : _orphans) _engine.DestroyImmediate(o);
  _orphans.clear();
}

// ---------------------------------------------------------------------------------------
// Bundles

std::shared_ptr<AssetBundleCreateRequest> AssetSystem::OpenAsync(std::string path, std::uint32_t crc,
                                                                 std::uint64_t offset) {
  auto op = std::make_shared<AssetBundleCreateRequest>();
  if (_shutDown) {
    // Completed on the spot, since the stopped loader would not bring it to an end.
    op->Complete("the engine has shut down");
    return op;
  }
  _loader.Submit(std::make_unique<OpenJob>(*this, std::move(path), crc, offset, op));
  return op;
}

std::shared_ptr<AssetBundle> AssetSystem::Open(const std::string& path, std::uint32_t crc, std::uint64_t offset,
                                               std::string& error) {
  auto table = std::make_shared<AssetTable>();
  // Checks and opens the archive on the calling thread, which waits for it.
  auto source = ZipSource::Open(path, crc, offset, *table, error);
  std::shared_ptr<AssetBundle> bundle = source ? Register(std::move(source), std::move(table), error) : nullptr;
  if (!bundle) Log::Warning("AssetBundle.LoadFromFile: {}", error);
  return bundle;
}

std::shared_ptr<AssetBundle> AssetSystem::Register(std::shared_ptr<AssetSource> source,
                                                   std::shared_ptr<const AssetTable> table, std::string& error) {
  // Names must be unique among loaded bundles: references between bundles are resolved by name
  // alone.
  if (FindBundle(table->name)) {
    error = "a bundle named " + table->name + " is already loaded";
    return nullptr;
  }
  auto state = std::make_shared<AssetSourceState>();
  // Copied before the table is moved away in the next line.
  state->name = table->name;
  state->table = std::move(table);
  state->source = std::move(source);
  auto bundle = std::make_shared<AssetBundle>(state->name, state);
  _bundles.push_back(bundle);
  return bundle;
}

std::shared_ptr<AssetBundle> AssetSystem::FindBundle(std::string_view name) const {
  for (const auto& b : _bundles)
    if (b->source()->name == name) return b;
  return nullptr;
}

void AssetSystem::Unload(AssetBundle& bundle, bool unloadAllLoadedObjects) {
  // A second unload of the same bundle does nothing.
  const auto& state = bundle.source();
  if (!state || !state->loaded) return;
  // From here new loads from this bundle are refused, and a plan under way with a node from it
  // fails in BuildPlan.
  state->loaded = false;
  state->source.reset();  // the archive closes once no load under way reads it
  // Objects that are to survive move to _orphans. They can no longer be found by name, but
  // ReleaseUnused and Shutdown still reach them.
  for (auto& [name, o] : state->assets) {
    if (unloadAllLoadedObjects)
      _engine.DestroyImmediate(o);
    else
      _orphans.push_back(std::move(o));
  }
  state->assets.clear();
  // The list may hold the last reference, and both bundle and state are plain references into that
  // object. self keeps it alive until it has been destroyed properly.
  auto self = bundle.shared_from_this();
  std::erase_if(_bundles, [&](const std::shared_ptr<AssetBundle>& b) { return b.get() == &bundle; });
  _engine.DestroyImmediate(self);
}

// ---------------------------------------------------------------------------------------
// Planning, decoding and building loads

std::shared_ptr<AssetSourceState> AssetSystem::SourceOfRef(const std::shared_ptr<AssetSourceState>& from,
                                                           const AssetRef& ref) const {
  // An empty bundle name means the referring entry's own source, as does a bundle naming itself.
  // Built-in resources have no bundle name to match, so for them a named bundle is looked up.
  if (ref.bundle.empty() || (!from->isResources && ref.bundle == from->name)) return from;
  // Another bundle's objects are reachable only while it is loaded.
  auto bundle = FindBundle(ref.bundle);
  return bundle ? bundle->source() : nullptr;
}

// Goes depth first and adds an entry only after all its references, which gives LoadPlan its
// order. A failure leaves the plan half filled, stack included, so callers must drop it.
bool AssetSystem::Plan(const std::shared_ptr<AssetSourceState>& from, const AssetEntry& entry, LoadPlan& plan,
                       std::string& error) {
  if (plan.index.contains(&entry)) return true;
  // An entry enters index only once its references are done, so meeting it again before that means
  // a cycle. For A to B and back to A, the stack holds A and B and the text ends in "A -> B -> A".
  if (std::find(plan.stack.begin(), plan.stack.end(), &entry) != plan.stack.end()) {
    error = from->Label(entry.name) + ": its references form a cycle:";
    for (const AssetEntry* e : plan.stack) error += " " + e->name + " ->";
    error += " " + entry.name;
    return false;
  }
  PlanNode node;
  node.owner = from;
  node.table = from->table;
  // This copy keeps the archive open for the loader thread even if Unload drops the bundle's own
  // pointer.
  node.source = from->source;
  node.entry = &entry;
  // Scenes are never taken from the cache: each load builds its scene asset anew.
  if (!entry.scene) {
    if (auto it = from->assets.find(entry.name); it != from->assets.end()) {
      if (it->second->IsAlive()) {
        // A loaded object already has its references, so they are not followed and the node's refs
        // stay empty.
        node.object = it->second;
        plan.index[&entry] = plan.nodes.size();
        plan.nodes.push_back(std::move(node));
        return true;
      }
      from->assets.erase(it);  // destroyed by someone: read it again
    }
  }
  plan.stack.push_back(&entry);
  for (const auto& ref : entry.refs) {
    const std::shared_ptr<AssetSourceState> target = SourceOfRef(from, ref);
    if (!target) {
      error = from->Label(entry.name) + ": refers to " + ref.asset + " of the bundle " + ref.bundle +
              ", which is not loaded";
      return false;
    }
    // Only assets are looked up, so a reference can't lead to a scene.
    const AssetEntry* te = target->table->FindAsset(ref.asset);
    if (te == nullptr) {
      error = from->Label(entry.name) + ": refers to " + target->Label(ref.asset) + ", which does not exist";
      return false;
    }
    if (!Plan(target, *te, plan, error)) return false;
    // Plan returned true, so te is in index: added just now, or earlier through another reference.
    node.refs.push_back(plan.index.at(te));
  }
  plan.stack.pop_back();
  // The size before push_back is the position the node is about to get.
  plan.index[&entry] = plan.nodes.size();
  plan.nodes.push_back(std::move(node));
  return true;
}

// Stops at the first failure and leaves the later nodes undecoded. Callers tell success by an
// empty error, so it must be empty on entry.
void DecodePlan(LoadPlan& plan, AsyncOperation* progress, std::string& error) {
  std::size_t todo = 0, done = 0;
  for (const auto& n : plan.nodes) todo += n.object ? 0 : 1;
  for (auto& n : plan.nodes) {
    if (n.object) continue;
    std::string bytes, why;
    if (!n.source) {
      error = NodeLabel(n) + ": its bundle was unloaded before the load began";
      return;
    }
    if (!n.source->Read(*n.entry, bytes, why)) {
      error = NodeLabel(n) + ": " + why;
      return;
    }
    n.decoded = DecodeAsset(*n.entry, std::move(bytes), why);
    if (!n.decoded) {
      error = NodeLabel(n) + " (" + n.entry->type + "): " + why;
      return;
    }
    if (progress != nullptr) progress->SetProgress(0.9f * static_cast<float>(++done) / static_cast<float>(todo));
  }
}

// Main thread only, as it reads and fills the caches. If a node fails, the assets built before it
// stay cached, where a later load can use them or ReleaseUnused can free them.
bool AssetSystem::BuildPlan(LoadPlan& plan, std::string& error) {
  std::vector<ObjectPtr> refs;
  for (auto& n : plan.nodes) {
    // Checked for each node, not just the asked-for one, because references may come from other
    // bundles.
    if (!n.owner->loaded) {
      error = NodeLabel(n) + ": its bundle was unloaded before the load finished";
      return false;
    }
    if (n.object) {
      if (!n.object->IsAlive()) {
        error = NodeLabel(n) + " was destroyed while the load was under way";
        return false;
      }
      continue;
    }
    if (!n.entry->scene) {
      // Another load may have finished the same asset meanwhile: there is one object per name.
      if (auto it = n.owner->assets.find(n.entry->name); it != n.owner->assets.end() && it->second->IsAlive()) {
        // The object already in the cache wins and this load's decoded copy is thrown away, so
        // both loads give the same object.
        n.object = it->second;
        n.decoded.reset();
        continue;
      }
    }
    if (!n.decoded) {
      error = NodeLabel(n) + " was not read";
      return false;
    }
    refs.clear();
    // References come earlier in the plan, so their objects exist by now. The order follows
    // entry.refs, which Build relies on.
    for (std::size_t r : n.refs) refs.push_back(plan.nodes[r].object);
    std::string why;
    ObjectPtr o = n.decoded->Build(*n.entry, refs, why);
    // Frees the decoded data at once instead of holding all of it until the job ends.
    n.decoded.reset();
    if (!o) {
      error = NodeLabel(n) + " (" + n.entry->type + "): " + why;
      return false;
    }
    // Replaces a destroyed object that may still be stored under this name.
    if (!n.entry->scene) n.owner->assets[n.entry->name] = o;
    n.object = std::move(o);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Loads

std::shared_ptr<AssetRequest> AssetSystem::LoadAsync(const std::shared_ptr<AssetSourceState>& from,
                                                     std::string_view name, std::string_view type) {
  auto op = std::make_shared<AssetRequest>();
  if (_shutDown) {
    op->Complete("the engine has shut down");
    return op;
  }
  std::string error;
  const AssetEntry* entry = nullptr;
  if (!from || !from->loaded) {
    error = "the bundle has been unloaded";
  } else if ((entry = from->table->FindAsset(name)) == nullptr) {
    error = from->Label(name) + " does not exist";
    // Tells a missing asset apart from a resource table that could not be read at all.
    if (from->isResources && !_resourcesError.empty()) error += " (" + _resourcesError + ")";
  } else if (!AssetTypeMatches(type, entry->type)) {
    error = from->Label(name) + " is a " + entry->type + ", not a " + std::string(type);
  }
  LoadPlan plan;
  // Planned on the calling thread, since it reads the caches, which jobs change in Finish.
  if (error.empty()) Plan(from, *entry, plan, error);
  if (!error.empty()) {
    // Errors found here also go through the loader, so the caller holds the operation before it
    // completes.
    _loader.Post(std::make_unique<CompleteJob<AssetRequest>>(op, std::move(error), "LoadAssetAsync"));
    return op;
  }
  // Read before the plan is moved into the job.
  const bool loaded = static_cast<bool>(plan.nodes.back().object);
  auto job = std::make_unique<AssetLoadJob>(*this, std::move(plan), op);
  if (loaded)
    _loader.Post(std::move(job));  // nothing to read: it finishes at the next frame
  else
    _loader.Submit(std::move(job));
  return op;
}

ObjectPtr AssetSystem::Load(const std::shared_ptr<AssetSourceState>& from, std::string_view name, std::string_view type,
                            std::string& error) {
  // error must come in empty, as it decides below whether BuildPlan runs. Unlike LoadAsync, this
  // reads and decodes on the calling thread and returns nullptr on failure.
  const AssetEntry* entry = nullptr;
  if (!from || !from->loaded) {
    error = "the bundle has been unloaded";
  } else if ((entry = from->table->FindAsset(name)) == nullptr) {
    error = from->Label(name) + " does not exist";
    if (from->isResources && !_resourcesError.empty()) error += " (" + _resourcesError + ")";
  } else if (!AssetTypeMatches(type, entry->type)) {
    error = from->Label(name) + " is a " + entry->type + ", not a " + std::string(type);
  } else {
    LoadPlan plan;
    if (Plan(from, *entry, plan, error)) {
      DecodePlan(plan, nullptr, error);
      if (error.empty() && BuildPlan(plan, error)) return plan.nodes.back().object;
    }
  }
  Log::Warning("LoadAsset: {}", error);
  return nullptr;
}

// Set up on first use and then kept, even when the table is missing or malformed. Later calls see
// an empty table and don't try again; the reason stays in _resourcesError.
const std::shared_ptr<AssetSourceState>& AssetSystem::resources() {
  if (_resources) return _resources;
  namespace fs = std::filesystem;
  const EngineOptions& o = _engine.options();
  std::string root = o.resourcesPath;
  // A data path of "/game/Data" gives "/game/Resources"; an explicit resourcesPath comes first.
  if (root.empty() && !o.dataPath.empty()) root = (fs::path(o.dataPath).parent_path() / "Resources").string();
  auto table = std::make_shared<AssetTable>();
  if (root.empty()) {
    _resourcesError = "the engine has no resources directory";
  } else {
    const std::string path = (fs::path(root) / std::string(Resources::kTableName)).string();
    std::string json, why;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
      // Only noted here and not logged, unlike a table that exists but can't be read or parsed.
      _resourcesError = "no " + std::string(Resources::kTableName) + " in " + root;
    } else if (!ReadWholeFile(path, 16u << 20, json, why) ||
               !ParseAssetTable(json, TableKind::Resources, *table, why)) {
      _resourcesError = path + ": " + why;
      Log::Error("Resources: {}", _resourcesError);
      *table = AssetTable{};
    }
  }
  // A built-in scene is known by the path the game loads it with.
  for (auto& s : table->scenes)
    if (!s.name.starts_with("Assets/"))
      s.name = std::string(Resources::kScenePrefix) + s.name + std::string(SceneManager::kSceneExtension);
  // Runs after the scenes are renamed, so lookups go by the final names.
  table->Index();
  _resources = std::make_shared<AssetSourceState>();
  _resources->isResources = true;
  _resources->table = std::move(table);
  _resources->source = std::make_shared<DirectorySource>(root);
  return _resources;
}

// ---------------------------------------------------------------------------------------
// Scenes and releases

std::shared_ptr<SceneOperation> AssetSystem::LoadSceneAsync(std::string_view pathOrName, LoadSceneMode mode) {
  auto op = std::make_shared<SceneOperation>();
  if (_shutDown) {
    op->Complete("the engine has shut down");
    return op;
  }
  std::shared_ptr<AssetSourceState> from;
  const AssetEntry* entry = nullptr;
  // Bundles are searched in the order they were loaded, and built-in resources last, so a scene in
  // a bundle hides a built-in one that matches the same name.
  for (const auto& b : _bundles)
    if ((entry = b->source()->table->FindScene(pathOrName)) != nullptr) {
      from = b->source();
      break;
    }
  if (entry == nullptr && (entry = resources()->table->FindScene(pathOrName)) != nullptr) from = resources();
  std::string error;
  LoadPlan plan;
  if (entry == nullptr)
    error = "no loaded bundle and no built-in resource holds the scene " + std::string(pathOrName);
  else
    Plan(from, *entry, plan, error);
  if (!error.empty()) {
    _loader.Post(std::make_unique<CompleteJob<SceneOperation>>(op, std::move(error), "LoadSceneAsync"));
    return op;
  }
  // Submitted even when all its references are loaded, because the scene itself still has to be
  // read.
  _loader.Submit(std::make_unique<SceneLoadJob>(*this, std::move(plan), op, mode));
  return op;
}

std::shared_ptr<SceneOperation> AssetSystem::UnloadSceneAsync(const std::shared_ptr<Scene>& scene,
                                                              std::string notFound) {
  auto op = std::make_shared<SceneOperation>();
  if (_shutDown) {
    op->Complete("the engine has shut down");
  } else if (!scene) {
    // The caller's notFound text becomes the operation's error.
    _loader.Post(std::make_unique<CompleteJob<SceneOperation>>(op, std::move(notFound), "UnloadSceneAsync"));
  } else {
    _loader.Post(std::make_unique<SceneUnloadJob>(_engine, scene, op));
  }
  return op;
}

std::shared_ptr<AssetOperation> AssetSystem::UnloadUnusedAssets() {
  auto op = std::make_shared<AssetOperation>();
  if (_shutDown)
    op->Complete("the engine has shut down");
  else
    _loader.Post(std::make_unique<ReleaseJob>(*this, op));
  // Posted, so the sweep runs when the loader is polled and not in the middle of the caller's
  // code.
  return op;
}

void AssetSystem::ReleaseUnused() {
  // The caches hold one reference each; an object held by nothing else is unused. Freeing
  // one drops its own references (a material's textures), so sweep until nothing changes.
  bool changed = true;
  // Takes a reference, as a copy would raise the count to 2 and nothing would look unused.
  // Destroyed objects go whatever their count.
  auto unused = [](const ObjectPtr& o) { return o.use_count() == 1 || !o->IsAlive(); };
  auto release = [&](ObjectPtr o) {
    if (o->IsAlive()) _engine.DestroyImmediate(o);
    changed = true;
  };
  auto sweep = [&](std::map<std::string, ObjectPtr, std::less<>>& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      if (unused(it->second)) {
        // Taken out of the cache before it is destroyed, so the cache holds no half-released entry
        // and the iterator is already past it.
        ObjectPtr o = std::move(it->second);
        it = cache.erase(it);
        release(std::move(o));
      } else {
        ++it;
      }
    }
  };
  // Say a texture comes before the material that holds it. The first pass skips the texture (count
  // 2) and frees the material, the second frees the texture (count 1), and the third finds nothing
  // and ends the loop.
  while (changed) {
    changed = false;
    for (auto& b : _bundles) sweep(b->source()->assets);
    if (_resources) sweep(_resources->assets);
    for (std::size_t i = 0; i < _orphans.size();) {
      if (unused(_orphans[i])) {
        ObjectPtr o = std::move(_orphans[i]);
        // i stays as it is, since the next orphan has moved into this place.
        _orphans.erase(_orphans.begin() + static_cast<std::ptrdiff_t>(i));
        release(std::move(o));
      } else {
        ++i;
      }
    }
  }
}

}  // namespace engine
