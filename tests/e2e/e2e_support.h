// What the end-to-end suites share: the content build of a project (gcpack app), the
// servers it is served by (gcserver http, and nginx for the static content), gameclient
// runs with their logs, and the UI dump read back as JSON.
//
// Every suite works in its own temporary directory on its own ports, so ctest runs the
// files side by side.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/TestSupport.h"
#include "updatetest/Nginx.h"

namespace e2e {

// A loopback port that is free now (bound and released); the server binds it next.
int FreePort();

// A child process whose standard output and error go to one log file; stopped with
// SIGTERM and reaped when the object goes.
// Starts the executable with its standard output and error in the log file (replaced);
// its process id, or -1 when it cannot be started.
pid_t SpawnLogged(const std::string& executable, const std::vector<std::string>& args,
                  const std::filesystem::path& log);

class Process {
 public:
  Process(const std::string& executable, const std::vector<std::string>& args, std::filesystem::path log);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return _pid > 0; }
  const std::filesystem::path& log() const { return _log; }
  std::string Log() const { return testsupport::ReadFile(_log); }
  // Sleeps in short steps until the log holds the text or the bound passes.
  bool WaitForLog(const std::string& text, double seconds = 10.0) const;
  // Sends the signal and reaps the process: its exit status, 128 + the signal that ended
  // it when it did not exit, -1 when it was not running.
  int Stop(int signo);

 private:
  pid_t _pid = -1;
  std::filesystem::path _log;
};

// A gcserver http on a port, started and waited for until it listens.
class GcServer {
 public:
  GcServer(int port, const std::filesystem::path& content, const std::vector<std::string>& extraArgs,
           const std::filesystem::path& log);
  bool Ready() const { return _ready; }
  std::string Log() const { return _process.Log(); }

 private:
  Process _process;
  bool _ready = false;
};

// One line of a gameclient log: "FRAME LEVEL TEXT".
struct LogLine {
  std::int64_t frame = 0;
  char level = 'I';
  std::string text;
};

// A finished gameclient run.
struct ClientRun {
  int status = -1;
  std::string out;  // standard output and error together (script prints included)
  std::vector<LogLine> lines;
  std::string uiDump;  // the --ui-dump file, when one was asked for

  bool Has(const std::string& text) const { return out.find(text) != std::string::npos; }
  int Count(const std::string& text) const;
  // The frame of the first log line that holds the text, if any.
  std::optional<std::int64_t> FrameOf(const std::string& text) const;
  // The boot states entered, in order ("GetServerInfo", "CheckRes", ...).
  std::vector<std::string> States() const;
};

// Runs gameclient with these arguments; with dumpTo set, --ui-dump FILE is added and the
// file read back.
ClientRun RunClient(const std::vector<std::string>& args, const std::optional<std::filesystem::path>& dumpTo = {});

// A copy of the sample project (examples/sample) with the suite's own scripts, built with
// gcpack app: OUT/app is the package, OUT/server the content server's tree. The served
// list of version 2 gives everything below "ondemand/" priority -1.
//
// The scripts (tests/e2e/project/scripts) print what the boot left for later, ask for the
// on-demand bundle "ondemand/e2e.ab" during play and say how that went, so that a suite
// does not hang on what the sample's own scripts do from one version to the next.
class Project {
 public:
  // work: the suite's temporary directory; port: the gcserver port sealed into the root
  // URL. configGame, when given, replaces the sample's plain client configuration
  // (config.game). With sampleScripts the sample's own scripts stay (and the suite's
  // on-demand bundle is not added).
  // updateFiles: more content files for the server (relative path to bytes), laid into
  // update/files/ before the build.
  enum class Scripts { Suite, Sample };
  Project(const testsupport::TempDir& work, int port, const std::string& configGame = {},
          Scripts scripts = Scripts::Suite, const std::map<std::string, std::string>& updateFiles = {});
  bool Built() const { return _built; }
  const std::string& BuildOutput() const { return _buildOutput; }

  std::filesystem::path App() const { return _out / "app"; }
  std::filesystem::path Server() const { return _out / "server"; }
  std::filesystem::path Platform() const { return _out / "server" / "android"; }
  // The on-demand bundle the scripts ask for during play.
  static constexpr const char* OnDemandBundle = "ondemand/e2e.ab";

  // Rewrites the served version file and file list for version N, with these priority
  // rules (gcpack filelist --priority lines). The resource files stay as they are.
  bool Publish(int version, const std::string& priorityRules = "ondemand/*  -1\n");
  // Bytes of the files the boot would download: those of the served list whose packaged
  // copy is missing or different, with a priority of at least minPriority (-1 when the
  // list cannot be read).
  std::int64_t DownloadBytes(int minPriority = 0) const;

 private:
  std::filesystem::path _out;
  bool _built = false;
  std::string _buildOutput;
};

// The content as the client sees it: gcserver answers the server information and, in
// the gcserver pass, the content; in the nginx pass nginx serves the content tree and
// gcserver's answer points version_url and res_url there.
enum class Content { Gcserver, Nginx };
const char* Name(Content c);

class Servers {
 public:
  // faults: gcserver --fault PATH=FAULT texts; those on content paths apply in the
  // gcserver pass only (nginx has no fault switches).
  Servers(Content content, const Project& project, int port, const testsupport::TempDir& work,
          const std::vector<std::string>& faults = {});
  ~Servers();
  bool Ready() const;
  std::string Why() const;  // what went wrong, for a failed start
  // The base URL of the static content (res_url), as the client forms download URLs.
  std::string ContentUrl() const { return _contentUrl; }

 private:
  std::unique_ptr<testsupport::TempDir> _nginxPrefix;
  std::unique_ptr<updatetest::Nginx> _nginx;
  std::unique_ptr<GcServer> _gcserver;
  std::string _contentUrl;
  std::string _why;
};


// The UI dump, read back.
struct UiObject {
  std::string kind, name, text;
  bool visible = false;  // its own flag
  bool shown = false;    // what the player sees: visible, and every parent and gear lets it show
  float x = 0, y = 0, width = 0, height = 0;  // stage position (the parents' offsets added)
  std::string controller;                     // "btn_controller"'s page, when the object has it
};
// The object of this name inside the open panel of this component (layout), if any.
std::optional<UiObject> FindInPanel(const std::string& dumpJson, const std::string& component, const std::string& name);
// The same, or an empty object (no kind, not shown) when there is none.
UiObject InPanel(const std::string& dumpJson, const std::string& component, const std::string& name);
// Whether a panel of this component is open (active, with its UI inside).
bool PanelOpen(const std::string& dumpJson, const std::string& component);
// "FRAME:X,Y" at the centre of an object, for --tap.
std::string TapAt(std::int64_t frame, const UiObject& o);

// The integer the user record stored under a key (the engine's preferences file in the
// data directory), if any.
std::optional<std::int64_t> StoredInt(const std::filesystem::path& data, const std::string& key);

// The arguments of a virtual-clock run of the project's package on a data directory.
std::vector<std::string> ClientArgs(const Project& project, const std::filesystem::path& data, int frames,
                                    const std::vector<std::string>& extra = {});

// Each boot suite runs once with the content from gcserver and once from nginx; the
// nginx pass is skipped where nginx is not installed.
class BootSuite : public ::testing::TestWithParam<Content> {
 protected:
  void SetUp() override;
  std::filesystem::path Data(const std::string& name) const { return work.Path() / ("data-" + name); }

  testsupport::TempDir work;
  const int port = FreePort();
};

std::string ContentName(const ::testing::TestParamInfo<Content>& info);

}  // namespace e2e
