/*
 * Steps an engine through frames of virtual time and checks when component callbacks, coroutine
 * resumes, delayed destruction and scene changes happen. Probe components and some routines write
 * to one global trace, where each entry starts with the frame number, so a test can compare both
 * order and frame. The fixture clears that trace and builds a new engine for each test. The later
 * tests turn to transforms and layer names and do not read the trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/AsyncOperation.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

std::vector<std::string> g_trace;

// Gives entries such as "2:a.Update". What happens before the first RunFrame is stamped with frame
// 0.
void Trace(const std::string& s) { g_trace.push_back(std::to_string(Time::frameCount()) + ":" + s); }

class Probe : public Component {
 public:
  void Awake() override { Trace(GetName() + ".Awake"); }
  void Start() override { Trace(GetName() + ".Start"); }
  void Update() override { Trace(GetName() + ".Update"); }
  void LateUpdate() override { Trace(GetName() + ".LateUpdate"); }
  void OnDestroy() override { Trace(GetName() + ".OnDestroy"); }
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace.clear(); }
  Engine engine{EngineOptions{}};
};

// Each mark is written right after a wait ends, so its place in the trace shows the phase that
// resumed it. The operation is passed by value: the coroutine keeps its own shared pointer while
// it is suspended, which a reference parameter would not do.
Routine WaitsOfEveryKind(std::shared_ptr<AsyncOperation> op) {
  Trace("r.begin");
  co_await NextFrame{};
  Trace("r.next");
  co_await EndOfFrame{};
  Trace("r.eof");
  co_await WaitForSeconds{0.5f};
  Trace("r.seconds");
  co_await op;
  Trace("r.op");
}

}  // namespace

TEST_F(FrameTest, PhasesRunInOrderAndRoutinesResumeInTheirPhase) {
  Application::SetTargetFrameRate(10);  // 0.1 s per virtual frame
  auto go = GameObject::Create("a");
  auto probe = go->AddComponent<Probe>();
  auto op = std::make_shared<AsyncOperation>();
  // Gets Start out of the way, so that frame 2 holds only the updates and the routine's steps.
  engine.RunFrame();  // frame 1
  probe->StartCoroutine(WaitsOfEveryKind(op));
  engine.RunFrame();  // frame 2: next-frame wait resumes after Update, then the end-of-frame wait
  const std::vector<std::string> frame2 = {"2:a.Update", "2:r.next", "2:a.LateUpdate", "2:r.eof"};
  EXPECT_EQ(std::vector<std::string>(g_trace.end() - 4, g_trace.end()), frame2);

  g_trace.clear();
  for (int i = 0; i < 5; ++i) engine.RunFrame();  // time 0.2 .. 0.6
  int secondsAt = -1;
  // The conversion stops at the colon, so "7:r.seconds" gives 7; -1 remains if the wait never
  // ended.
  for (const auto& t : g_trace)
    if (t.ends_with("r.seconds")) secondsAt = std::stoi(t);
  // started at time 0.1 (frame 2), 0.5 s later is time 0.6, which is frame 7
  EXPECT_EQ(secondsAt, 7);
  engine.RunFrame();
  EXPECT_EQ(g_trace.back(), "8:a.LateUpdate");  // the operation is not done: no resume
  // Set between frames; the waiting routine notices it in the next one, frame 9.
  op->MarkDone();
  engine.RunFrame();
  EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "9:r.op"), g_trace.end());
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

TEST_F(FrameTest, LifecycleOrderAndDestroyWithDelay) {
  Application::SetTargetFrameRate(10);
  auto go = GameObject::Create("p");
  auto probe = go->AddComponent<Probe>();
  // Awake runs inside AddComponent, before any frame, while Start waits for the first frame.
  EXPECT_EQ(g_trace, std::vector<std::string>{"0:p.Awake"});
  engine.RunFrame();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"0:p.Awake", "1:p.Start", "1:p.Update", "1:p.LateUpdate"}));

  engine.Destroy(go, 0.25f);  // now 0.0: due at 0.25, the first frame at or after is frame 4 (0.3)
  for (int i = 0; i < 2; ++i) engine.RunFrame();  // frames 2 and 3
  // Frame 1 is at time 0.0, so frame 3 is at 0.2, still short of 0.25.
  EXPECT_TRUE(go->IsAlive());
  engine.RunFrame();
  EXPECT_FALSE(go->IsAlive());
  EXPECT_FALSE(probe->IsAlive());
  EXPECT_EQ(g_trace.back(), "4:p.OnDestroy");
  // A holder of a destroyed object sees a dead object, never freed memory.
  EXPECT_EQ(probe->GetName(), "p");
}

// Counts once when started and once for each frame after that, so one frame later the counter
// reads 2. It has no end of its own: it must be stopped or lose its component, and the counter has
// to outlive it.
Routine Forever(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame{};
  }
}

// Takes the handle by pointer because the caller's variable is assigned only after StartCoroutine
// returns. The first wait puts the read of *self after that assignment; without it the routine
// would use an empty handle.
Routine StopsItself(Engine* e, const RoutineHandle* self, int* counter) {
  co_await NextFrame{};
  ++*counter;
  e->StopRoutine(*self);  // takes effect when this step ends
  co_await NextFrame{};
  ++*counter;
}

TEST_F(FrameTest, StoppedRoutinesNeverResume) {
  auto go = GameObject::Create("o");
  auto probe = go->AddComponent<Probe>();
  int a = 0, b = 0, c = 0;
  auto ha = probe->StartCoroutine(Forever(&a));
  auto hb = probe->StartCoroutine(Forever(&b));
  RoutineHandle hc;
  engine.RunFrame();
  EXPECT_EQ(a, 2);
  // From outside a step, stopping works at once: the handle is no longer running even before the
  // next frame.
  probe->StopCoroutine(ha);
  EXPECT_FALSE(engine.IsRoutineRunning(ha));
  engine.RunFrame();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);

  // A routine stopped from inside its own step ends at that step.
  hc = probe->StartCoroutine(StopsItself(&engine, &hc, &c));
  engine.RunFrame();
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(engine.IsRoutineRunning(hc));
  engine.RunFrame();
  EXPECT_EQ(c, 1);

  // Destroying the component ends its routines.
  const int bBefore = b;
  // The handle hb is never stopped by hand, so only the loss of its component can end this
  // routine.
  engine.DestroyImmediate(probe);
  engine.RunFrame();
  EXPECT_EQ(b, bBefore);
  EXPECT_FALSE(engine.IsRoutineRunning(hb));
}

Routine Child(std::vector<int>* log) {
  log->push_back(1);
  co_await NextFrame{};
  log->push_back(2);
  co_await NextFrame{};
  log->push_back(3);
}

// The child starts within the parent's own step, without waiting a frame, so the log reads 0, 1 as
// soon as StartCoroutine returns.
Routine Parent(std::vector<int>* log) {
  log->push_back(0);
  co_await Child(log);
  log->push_back(4);
}

TEST_F(FrameTest, ARoutineWaitsForAnotherAndEndsWithItsComponent) {
  auto go = GameObject::Create("o");
  auto probe = go->AddComponent<Probe>();
  std::vector<int> log;
  probe->StartCoroutine(Parent(&log));
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
  engine.RunFrame();
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
  engine.RunFrame();
  // Two frames pass before the check, so it requires 4 to follow 3 but not to do so in the same
  // frame.
  engine.RunFrame();
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4}));

  std::vector<int> log2;
  probe->StartCoroutine(Parent(&log2));
  // The parent is waiting on its child here. Neither gets another step in the following frames, so
  // destroying the object ends the whole chain.
  engine.Destroy(go);
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(log2, (std::vector<int>{0, 1}));
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

// The wait comes first so that the exception is thrown while a frame resumes the routine, not
// inside StartCoroutine.
Routine Throws() {
  co_await NextFrame{};
  throw std::runtime_error("boom");
}

TEST_F(FrameTest, AFailingRoutineIsLoggedAndTheFrameGoesOn) {
  LogCapture capture;
  auto go = GameObject::Create("o");
  auto probe = go->AddComponent<Probe>();
  probe->StartCoroutine(Throws());
  engine.RunFrame();
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
  // Next-frame waits resume between Update and LateUpdate, so this entry proves that the frame
  // carried on after the exception.
  EXPECT_EQ(g_trace.back(), "1:o.LateUpdate");
}

TEST_F(FrameTest, UnstartedRoutineDoesNothing) {
  int n = 0;
  {
    // Calling the coroutine only creates it. Its first statement would raise n, so n staying 0
    // shows that the body never ran, and leaving the block discards it unstarted.
    Routine r = Forever(&n);
    EXPECT_TRUE(r.IsValid());
  }
  EXPECT_EQ(n, 0);
}

TEST_F(FrameTest, PersistentObjectsSurviveASceneLoad) {
  auto keep = GameObject::Create("keep");
  auto lose = GameObject::Create("lose");
  auto child = GameObject::Create("child");
  // The child is not marked itself; it survives because its parent does.
  child->transform().SetParent(&keep->transform());
  engine.DontDestroyOnLoad(*keep);
  engine.LoadEmptyScene("next");
  EXPECT_TRUE(keep->IsAlive());
  EXPECT_TRUE(child->IsAlive());
  EXPECT_FALSE(lose->IsAlive());
  EXPECT_EQ(keep->transform().Find("child"), &child->transform());
}

TEST_F(FrameTest, VirtualClockRunsAMinuteWithoutSleeping) {
  Application::SetTargetFrameRate(45);
  const auto frames = engine.Run(0, 60.0);
  // 60 virtual seconds at 45 frames a second. The limit on real time below would be far exceeded
  // if the clock slept between frames.
  EXPECT_EQ(frames, 2700);
  EXPECT_LT(Time::realtimeSinceStartup(), 5.0);
}

TEST_F(FrameTest, TransformParentKeepsWorldPosition) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  a->transform().SetPosition({10, 0, 0});
  b->transform().SetPosition({1, 2, 3});
  // With true the world position is kept, so the local x becomes 1 - 10 = -9.
  b->transform().SetParent(&a->transform(), true);
  EXPECT_NEAR(b->transform().localPosition().x, -9.0f, 1e-5);
  EXPECT_NEAR(b->transform().position().y, 2.0f, 1e-5);
  a->transform().SetParent(&b->transform());  // a cycle is refused
  EXPECT_EQ(a->transform().parent(), nullptr);
  // Under a scaled parent the world scale stays too; without "stays" the local one does.
  auto big = GameObject::Create("big");
  big->transform().SetLocalScale({2, 4, 0.5f});
  auto c = GameObject::Create("c");
  c->transform().SetLocalScale({3, 2, 5});
  c->transform().SetPosition({4, 4, 4});
  // The local scale is divided by the parent's on each axis: 3/2 = 1.5, 2/4 = 0.5 and 5/0.5 = 10.
  // Detaching below multiplies it back to 3 and 2.
  c->transform().SetParent(&big->transform(), true);
  EXPECT_NEAR(c->transform().localScale().x, 1.5f, 1e-6);
  EXPECT_NEAR(c->transform().localScale().y, 0.5f, 1e-6);
  EXPECT_NEAR(c->transform().localScale().z, 10.0f, 1e-5);
  EXPECT_NEAR(c->transform().position().x, 4.0f, 1e-5);
  c->transform().SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().localScale().x, 3.0f, 1e-6);
  EXPECT_NEAR(c->transform().localScale().y, 2.0f, 1e-6);
  c->transform().SetParent(&big->transform(), false);
  EXPECT_NEAR(c->transform().localScale().x, 3.0f, 1e-6);
}

TEST_F(FrameTest, LayersByName) {
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);  // unnamed layers are not found by an empty name
  EXPECT_TRUE(LayerMask::SetLayerName(9, "Npc"));
  // A mask has 32 bits, so layers run from 0 to 31 and 32 is refused.
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Out"));
  EXPECT_EQ(LayerMask::LayerToName(9), "Npc");
  // Unknown names add no bit: layers 0 and 9 give 1 + 512 = 513.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Npc", "Nope"}), (1 << 0) | (1 << 9));
}
