// Hostile answers to the server-information request, through gameclient: a server that
// answers the signed request with numbers no reader can hold, nesting deep enough to
// overflow a recursive parser, NUL bytes, broken UTF-8 or a cut text. Each ends either as a
// refused answer (the boot stays at the server information with its retry box) or as an
// accepted one whose members the boot goes on with; never as a crash or a sanitizer
// report. The server answers every path with the same text, so an accepted answer's boot
// finds no version and falls through to play.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <thread>

#include "e2e_support.h"

namespace {

constexpr const char* kBox = "ui_init_msg_box";

std::string Hostile(const std::string& name) {
  if (name == "long number") return R"({"info":"1","version_url":)" + ("5" + std::string(5000, '0')) + "}";
  if (name == "huge exponent") return R"({"info":1e999999,"res_url":"x"})";
  if (name == "tiny fraction") return R"({"info":"1","x":0.)" + std::string(5000, '0') + "1}";
  if (name == "deep nesting") return R"({"info":"1","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  if (name == "nul byte") return std::string("{\"info\":\"1\",\"version_url\":\"a\0b\"}", 32);
  if (name == "broken utf-8") return "{\"info\":\"1\",\"loading_tips\":\"\xc3\x28\xff\"}";
  if (name == "cut short") return R"({"info":"1","version_url":"http://127.0.0.1/)";
  return {};
}

TEST(HostileServerInformation, EachAnswerIsRefusedWithItsBoxAndNothingBreaks) {
  testsupport::TempDir work;
  const int port = e2e::FreePort();
  e2e::Project project(work, port);
  ASSERT_TRUE(project.Built()) << project.BuildOutput();

  std::string body;
  httplib::Server server;
  server.Get(".*", [&body](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json");
  });
  ASSERT_TRUE(server.bind_to_port("127.0.0.1", port));
  // Bound before the thread starts, so the client's first request finds it listening.
  std::thread serving([&server] { server.listen_after_bind(); });

  // The server information is read as a flat map of its top-level members: nesting below
  // them is skipped without recursion, a fraction that rounds to 0 is a number, and a
  // member's text is taken as bytes (the text layout copes with broken UTF-8).
  const struct {
    const char* name;
    bool refused;
  } cases[] = {{"long number", true},   {"huge exponent", true}, {"tiny fraction", false}, {"deep nesting", false},
               {"nul byte", true},      {"broken utf-8", false}, {"cut short", true}};
  for (const auto& c : cases) {
    const std::string name = c.name;
    SCOPED_TRACE(name);
    body = Hostile(name);
    ASSERT_FALSE(body.empty());
    const auto data = work.Path() / ("data-" + name);
    const auto dump = work.Path() / "dump.json";
    const e2e::ClientRun run = e2e::RunClient(e2e::ClientArgs(project, data, 90), dump);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(run.Has("ERROR: AddressSanitizer")) << run.out;
    EXPECT_FALSE(run.Has("runtime error:")) << run.out;
    const auto states = run.States();
    ASSERT_FALSE(states.empty()) << run.out;
    if (c.refused) {
      EXPECT_EQ(states.back(), "GetServerInfo") << run.out;
      EXPECT_TRUE(e2e::PanelOpen(run.uiDump, kBox)) << run.out;
    } else {
      EXPECT_EQ(states.back(), "Playing") << run.out;
      EXPECT_FALSE(e2e::PanelOpen(run.uiDump, kBox)) << run.out;
    }
  }
  server.stop();
  serving.join();
}

}  // namespace
