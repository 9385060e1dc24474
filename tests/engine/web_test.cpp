#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/WebRequest.h"
#include "testsupport/TestSupport.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  Engine engine{EngineOptions{}};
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

TEST_F(WebTest, ARoutineResumesWhenItsRequestEndsAndAnAbandonedOneDisposesIt) {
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
