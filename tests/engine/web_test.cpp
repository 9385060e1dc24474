#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/WebRequest.h"
#include "testsupport/TestSupport.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

class WebTest : public ::testing::Test {
 protected:
  explicit WebTest(EngineOptions options = {}) : engine(std::move(options)) {}

  void SetUp() override {
    server.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.get_param_value("ms"))));
      ++slowServed;
      res.set_content("slow " + req.get_param_value("ms"), "text/plain");
    });
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello world", "text/plain"); });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        sink.write("abc", 3);
        std::unique_lock lock(stallMutex);
        stallSignal.wait_for(lock, 5s, [this] { return releaseStall.load(); });
        sink.done();
        return true;
      });
    });
    server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_param_value("a") + ";" + req.get_param_value("b"), "text/plain");
    });
    server.set_keep_alive_max_count(1);  // no idle connection keeps the server from stopping
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  void TearDown() override {
    releaseStall = true;
    stallSignal.notify_all();
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // Runs frames until the request is done (bounded).
  bool RunUntilDone(const WebRequestPtr& r) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!r->IsDone() && std::chrono::steady_clock::now() < deadline) {
      engine.RunFrame();
      std::this_thread::sleep_for(1ms);
    }
    return r->IsDone();
  }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::mutex stallMutex;
  std::condition_variable stallSignal;
  std::atomic<bool> releaseStall{false};
  std::atomic<int> slowServed{0};
  Engine engine;
};

// Frames that go on while a transfer stalls, as under the real clock.
class StalledWebTest : public WebTest {
 protected:
  StalledWebTest() : WebTest(EngineOptions{.virtualWaitsForNetwork = false}) {}
};

class RealClockWebTest : public WebTest {
 protected:
  RealClockWebTest() : WebTest(EngineOptions{.clock = ClockKind::Real}) {}
};

// A loopback port that nobody listens on: connections to it are refused.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(WebTest, GetOutcomes) {
  struct Case {
    std::string url;
    bool ok;
    std::string body;
    std::string errorPart;
  };
  const std::vector<Case> cases = {
      {Url("/hello"), true, "hello world", ""},
      {Url("/missing"), false, "nope", "404"},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", false, "", "onnect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = WebRequest::Get(c.url);
    r->Send();
    ASSERT_TRUE(RunUntilDone(r));
    EXPECT_EQ(r->error().has_value(), !c.ok);
    if (!c.ok) {
      EXPECT_NE(r->error()->find(c.errorPart), std::string::npos) << *r->error();
    }
    if (!c.body.empty()) {
      EXPECT_EQ(r->text(), c.body);
    }
  }
}

TEST_F(WebTest, AStalledTransferIsAnError) {
  auto r = WebRequest::Get(Url("/stall"));
  r->SetStallTimeout(1.0);
  r->Send();
  ASSERT_TRUE(RunUntilDone(r));
  ASSERT_TRUE(r->error().has_value());
}

TEST_F(WebTest, PostSendsTheFormFields) {
  WebForm form;
  form.AddField("a", "1&2");
  form.AddField("b", "x y\xE4\xB8\xAD");
  auto r = WebRequest::Post(Url("/form"), form);
  r->Send();
  ASSERT_TRUE(RunUntilDone(r));
  EXPECT_FALSE(r->error().has_value());
  EXPECT_EQ(r->text(), "1&2;x y\xE4\xB8\xAD");
}

TEST_F(WebTest, LocalFilesByPathAndFileUrl) {
  testsupport::TempDir dir;
  const auto file = dir.Write("a b/data.bin", std::string("\0\1\2", 3));
  for (const std::string& url : {file.string(), "file://" + dir.Str() + "/a%20b/data.bin"}) {
    auto r = WebRequest::Get(url);
    r->Send();
    ASSERT_TRUE(RunUntilDone(r));
    EXPECT_FALSE(r->error().has_value()) << url;
    EXPECT_EQ(r->data().size(), 3u);
  }
  auto missing = WebRequest::Get(dir.Str() + "/nothing");
  missing->Send();
  missing->WaitUntilDone();
  ASSERT_TRUE(missing->error().has_value());
  EXPECT_NE(missing->error()->find("Cannot open file"), std::string::npos);
}

namespace {
Routine AwaitRequest(std::string url, std::weak_ptr<WebRequest>* seen, bool* resumed) {
  auto r = WebRequest::Get(std::move(url));
  *seen = r;
  co_await r;
  *resumed = true;
}
}  // namespace

TEST_F(StalledWebTest, ARoutineResumesWhenItsRequestEndsAndAnAbandonedOneDisposesIt) {
  auto go = GameObject::Create("o");
  auto owner = go->AddComponent<Component>();
  std::weak_ptr<WebRequest> done, abandoned;
  bool resumedDone = false, resumedAbandoned = false;
  owner->StartCoroutine(AwaitRequest(Url("/hello"), &done, &resumedDone));
  auto h = owner->StartCoroutine(AwaitRequest(Url("/stall"), &abandoned, &resumedAbandoned));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!resumedDone && std::chrono::steady_clock::now() < deadline) {
    engine.RunFrame();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(resumedDone);
  EXPECT_FALSE(abandoned.expired());
  owner->StopCoroutine(h);
  EXPECT_TRUE(abandoned.expired());  // the routine's frame held the only reference
  EXPECT_FALSE(resumedAbandoned);
}

namespace {
// Three requests one after the other, each resumed in a frame that is written down.
Routine ThreeRequests(std::string url, std::vector<std::int64_t>* frames, std::vector<std::string>* bodies) {
  for (int i = 0; i < 3; ++i) {
    auto r = WebRequest::Get(url);
    co_await r;
    frames->push_back(Time::frameCount());
    bodies->push_back(r->error() ? *r->error() : r->text());
  }
}
}  // namespace

// Under the virtual clock a frame ends only once the requests in flight have ended, so a
// request sent in one frame is done in the next however long the server takes, and a run
// resumes its routines in the same frames every time.
TEST_F(WebTest, UnderTheVirtualClockARequestEndsInTheNextFrameHoweverSlowTheServer) {
  auto owner = GameObject::Create("o")->AddComponent<Component>();
  std::vector<std::vector<std::int64_t>> runs;
  for (int ms : {0, 150, 400}) {
    SCOPED_TRACE(ms);
    std::vector<std::int64_t> frames;
    std::vector<std::string> bodies;
    const std::int64_t start = Time::frameCount();
    const auto before = std::chrono::steady_clock::now();
    // Started inside a frame, as the game's requests are.
    const int hook = engine.AddFrameHook(FramePhase::Update, [&, ms] {
      if (Time::frameCount() == start + 1)
        owner->StartCoroutine(ThreeRequests(Url("/slow?ms=" + std::to_string(ms)), &frames, &bodies));
    });
    for (int i = 0; i < 5; ++i) engine.RunFrame();
    engine.RemoveFrameHook(hook);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(3 * ms));  // the wall time was spent
    ASSERT_EQ(bodies.size(), 3u);
    for (const auto& b : bodies) EXPECT_EQ(b, "slow " + std::to_string(ms));
    for (auto& f : frames) f -= start;
    runs.push_back(frames);
  }
  EXPECT_EQ(runs[0], (std::vector<std::int64_t>{2, 3, 4}));
  EXPECT_EQ(runs[1], runs[0]);
  EXPECT_EQ(runs[2], runs[0]);
}

// The wait ends with the request: a server that stops sending costs the frame the
// request's own stall time, and the request ends as an error rather than hanging the run.
TEST_F(WebTest, UnderTheVirtualClockAStalledRequestEndsByItsOwnTimeOut) {
  auto r = WebRequest::Get(Url("/stall"));
  r->SetStallTimeout(1.0);
  r->Send();
  const auto before = std::chrono::steady_clock::now();
  engine.RunFrame();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  ASSERT_TRUE(r->IsDone());
  EXPECT_TRUE(r->error().has_value());
  EXPECT_GE(seconds, 0.9);
  EXPECT_LT(seconds, 4.0);  // the server would hold it for 5 s
}

// The real clock waits for nothing: a frame goes on while the server is still thinking.
TEST_F(RealClockWebTest, UnderTheRealClockAFrameDoesNotWaitForARequest) {
  auto r = WebRequest::Get(Url("/slow?ms=600"));
  r->Send();
  const auto before = std::chrono::steady_clock::now();
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
  EXPECT_FALSE(r->IsDone());
  EXPECT_TRUE(RunUntilDone(r));
  EXPECT_EQ(r->text(), "slow 600");
}
