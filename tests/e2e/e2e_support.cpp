/*
 * Builds a throwaway app and its update tree, serves them from real server processes, runs
 * gameclient against them and turns its log and UI dump into values the boot tests can compare. A
 * test makes a Project first, since Servers serves its output directory and ClientArgs points the
 * client at its app. RunClient then parses the log into frames and states, while the panel
 * functions look objects up in the dump. TapAt closes the loop by turning an object from one run's
 * dump into a tap for the next run.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/Json.h"
#include "files/ZipUtility.h"

// POSIX leaves this declaration to the program; it is passed to posix_spawn so that children
// inherit the test's environment.
extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

// Binds to port 0 on loopback so that the kernel picks an unused port, then reads the number back.
// The socket is closed before returning so that a server can bind the port itself. Any failure
// yields 0, which BootSuite::SetUp rejects.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

// ---------------------------------------------------------------------------------------
// Processes

pid_t SpawnLogged(const std::string& executable, const std::vector<std::string>& args, const fs::path& log) {
  // posix_spawn takes mutable char pointers, so the arguments are copied into strings that outlive
  // the call. The vector must be complete before pointers into it are taken, as a later insertion
  // could move the strings.
  std::vector<std::string> owned{executable};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard error is duplicated from the log's descriptor instead of opening the file again, so
  // both streams share one offset and do not overwrite each other.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = -1;
  // posix_spawn reports failure through its return value and leaves pid unspecified, hence the
  // reset to -1, which the rest of Process reads as not running.
  if (posix_spawn(&pid, executable.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// The spawn must read log before it is moved away. Members are initialised in the order the class
// declares them, not the order written here, so _pid has to stay declared ahead of _log.
Process::Process(const std::string& executable, const std::vector<std::string>& args, fs::path log)
    : _pid(SpawnLogged(executable, args, log)), _log(std::move(log)) {}

// Blocks until the child has gone, which leaves no zombie and frees its port for the next server.
// The guard matters: kill with a pid of -1 would signal every process the user may signal.
Process::~Process() {
  if (_pid > 0) {
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
  }
}

// Returns the exit code, or 128 plus the signal number for a child ended by a signal, so SIGKILL
// (9) gives 137. Clearing _pid makes a second call return -1 and keeps the destructor from
// signalling a pid already reaped.
int Process::Stop(int signo) {
  if (_pid <= 0) return -1;
  kill(_pid, signo);
  int status = 0;
  const pid_t reaped = waitpid(_pid, &status, 0);
  _pid = -1;
  if (reaped <= 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Looks at the log every 20 ms. The text is sought before the deadline is checked, so even a wait
// of zero seconds looks once.
bool Process::WaitForLog(const std::string& text, double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (Log().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

GcServer::GcServer(int port, const fs::path& content, const std::vector<std::string>& extraArgs, const fs::path& log)
    : _process(GCSERVER,
               [&] {
                 std::vector<std::string> args{"http", "--port", std::to_string(port), "--content", content.string()};
                 args.insert(args.end(), extraArgs.begin(), extraArgs.end());
                 return args;
               }(),
               log) {
  // A failed spawn skips the wait, as no log line could ever come.
  _ready = _process.Started() && _process.WaitForLog("listening on");
}

// ---------------------------------------------------------------------------------------
// gameclient runs

int ClientRun::Count(const std::string& text) const {
  // Counts matches that do not overlap in the whole output, including script prints that carry no
  // frame. The text must not be empty, because the search advances by its length.
  int n = 0;
  for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + text.size())) ++n;
  return n;
}

// Gives the frame of the first match among the parsed lines only; text printed by scripts is found
// by searching out instead.
std::optional<std::int64_t> ClientRun::FrameOf(const std::string& text) const {
  for (const auto& l : lines)
    if (l.text.find(text) != std::string::npos) return l.frame;
  return std::nullopt;
}

// Cuts the state's name from between a prefix of 11 characters and the suffix. "GameClient
// GetServerInfoState Enter!" has 36 characters, so 36 - 11 - 12 leaves the 13 of "GetServerInfo".
// Repeated visits are kept, in log order.
std::vector<std::string> ClientRun::States() const {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.text.starts_with("GameClient ") && l.text.ends_with("State Enter!"))
      out.push_back(l.text.substr(11, l.text.size() - 11 - std::string("State Enter!").size()));
  return out;
}

ClientRun RunClient(const std::vector<std::string>& args, const std::optional<fs::path>& dumpTo) {
  std::vector<std::string> all = args;
  if (dumpTo) {
    std::error_code ec;
    // A dump left at this path by an earlier run must not be read as the result of this one.
    fs::remove(*dumpTo, ec);
    all.push_back("--ui-dump");
    all.push_back(dumpTo->string());
  }
  const testsupport::ToolRun run = testsupport::RunTool(GAMECLIENT, all);
  ClientRun r;
  r.status = run.status;
  r.out = run.out;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    // "FRAME LEVEL TEXT"; the scripts' own prints carry no frame and are skipped here.
    std::istringstream fields(line);
    LogLine l;
    std::string level;
    // Requiring a number and then a single I, W or E keeps ordinary prints out of lines; they
    // remain searchable in out.
    if (!(fields >> l.frame >> level) || level.size() != 1 || std::string("IWE").find(level[0]) == std::string::npos)
      continue;
    l.level = level[0];
    std::getline(fields >> std::ws, l.text);
    r.lines.push_back(std::move(l));
  }
  if (dumpTo) r.uiDump = testsupport::ReadFile(*dumpTo);
  return r;
}

// ---------------------------------------------------------------------------------------
// The project

Project::Project(const testsupport::TempDir& work, int port, const std::string& configGame, Scripts scripts,
                 const std::map<std::string, std::string>& updateFiles)
    : _out(work.Path() / "out") {
  const fs::path project = work.Path() / "project";
  const fs::path sample = testsupport::SourceDir() / "examples/sample";
  const fs::path own = testsupport::SourceDir() / "tests/e2e/project";
  std::error_code ec;
  fs::create_directories(project, ec);
  // The sample's content and configuration, the suite's scripts and its on-demand bundle.
  for (const char* part : {"bundles", "config", "content", "update", "scripts"}) {
    // The sample's scripts are left out altogether, not just overwritten, so that none of them
    // runs beside the suite's own.
    if (scripts == Scripts::Suite && std::string(part) == "scripts") continue;
    if (fs::exists(sample / part)) fs::copy(sample / part, project / part, fs::copy_options::recursive, ec);
  }
  if (scripts == Scripts::Suite)
    fs::copy(own, project, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    _buildOutput = "cannot lay out the project: " + ec.message();
    return;
  }
  // An empty string keeps the sample's configuration.
  if (!configGame.empty()) {
    std::ofstream(project / "config/config.game", std::ios::binary | std::ios::trunc) << configGame;
  }
  for (const auto& [path, bytes] : updateFiles) {
    const fs::path at = project / "update/files" / fs::path(path);
    fs::create_directories(at.parent_path(), ec);
    std::ofstream(at, std::ios::binary | std::ios::trunc) << bytes;
  }
  const testsupport::ToolRun pack =
      testsupport::RunTool(GCPACK, {"app", project.string(), _out.string(), "--port", std::to_string(port)});
  _buildOutput = pack.out;
  // The first published version is 2, and nothing is published when packing failed.
  _built = pack.status == 0 && Publish(2);
}

// Rewrites the rules file on each call, so rules from an earlier call do not linger. The list is
// written into the very directory it describes, hence the exclusions: the version file and the
// lists themselves must not become entries.
bool Project::Publish(int version, const std::string& priorityRules) {
  const fs::path rules = _out / "priorities";
  std::ofstream(rules, std::ios::binary | std::ios::trunc) << priorityRules;
  // Lists of other versions stay: a lower version's list is served again as it was.
  const testsupport::ToolRun list = testsupport::RunTool(
      GCPACK, {"filelist", Platform().string(), Platform().string(), "--res-version", std::to_string(version),
               "--priority", rules.string(), "--exclude", "version", "--exclude", "filelist_*.db"});
  _buildOutput += list.out;
  return list.status == 0;
}

// Adds up what a client holding only the packaged files would fetch from the current list at or
// above minPriority. Returns -1 when the list cannot be unpacked.
std::int64_t Project::DownloadBytes(int minPriority) const {
  const std::string version = testsupport::ReadFile(Platform() / "version");
  const std::string packed = testsupport::ReadFile(Platform() / ("filelist_" + std::to_string(std::stoi(version)) + ".db"));
  const auto list = client::ZipUtility::UnzipData(std::vector<std::uint8_t>(packed.begin(), packed.end()));
  if (!list) return -1;
  std::int64_t total = 0;
  std::istringstream in(std::string(list->begin(), list->end()));
  for (std::string line; std::getline(in, line);) {
    // name|path|size|crc|priority
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '|');) f.push_back(part);
    // The field count is tested first because f[4] exists only in a complete line.
    if (f.size() != 5 || std::stoi(f[4]) < minPriority) continue;
    const fs::path packaged = App() / "StreamingAssets/android" / f[1];
    // A file the package already carries byte for byte needs no download; one with the same path
    // but other bytes still counts.
    if (fs::exists(packaged) && testsupport::ReadFile(packaged) == testsupport::ReadFile(Platform() / f[1])) continue;
    total += std::stoll(f[2]);
  }
  return total;
}

// ---------------------------------------------------------------------------------------
// The servers

const char* Name(Content c) { return c == Content::Gcserver ? "gcserver" : "nginx"; }

// Starts nginx first when it serves the content, because gcserver's arguments need its address. If
// nginx fails, _gcserver stays null and Ready reports false.
Servers::Servers(Content content, const Project& project, int port, const testsupport::TempDir& work,
                 const std::vector<std::string>& faults) {
  std::vector<std::string> args;
  for (const auto& f : faults) {
    const bool onContent = f.rfind("/android/", 0) == 0;
    // With nginx serving /android/, a gcserver fault there would have no effect; faults on other
    // paths, such as /serverinfo, still apply.
    if (content == Content::Nginx && onContent) continue;
    args.push_back("--fault");
    args.push_back(f);
  }
  _contentUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
  if (content == Content::Nginx) {
    _nginxPrefix = std::make_unique<testsupport::TempDir>();
    _nginx = std::make_unique<updatetest::Nginx>(project.Server().string(), *_nginxPrefix);
    if (!_nginx->ready()) {
      _why = "nginx did not start: " + testsupport::ReadFile(_nginxPrefix->Path() / "error.log");
      return;
    }
    _contentUrl = _nginx->Url();
    for (const char* option : {"--version-url", "--res-url"}) {
      args.push_back(option);
      args.push_back(_contentUrl);
    }
  }
  // Counts across all instances, so two servers started in one test, as for a probe and its retry,
  // keep separate logs.
  static int serial = 0;
  _gcserver = std::make_unique<GcServer>(port, project.Server(), args,
                                         work.Path() / ("gcserver-" + std::to_string(++serial) + ".log"));
  if (!_gcserver->Ready()) _why = "gcserver did not start: " + _gcserver->Log();
}

Servers::~Servers() = default;

bool Servers::Ready() const { return _gcserver && _gcserver->Ready() && (!_nginx || _nginx->ready()); }

std::string Servers::Why() const { return _why; }

// ---------------------------------------------------------------------------------------
// The UI dump

namespace {

using Value = engine::Json;

// Like Num and Bool below, treats a missing key or a value of another type as the default, so an
// incomplete dump fails an expectation instead of throwing.
std::string Str(const Value& v, const char* key) {
  const auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}
float Num(const Value& v, const char* key) {
  const auto it = v.find(key);
  return it != v.end() && it->is_number() ? static_cast<float>(it->get<double>()) : 0.0f;
}
bool Bool(const Value& v, const char* key) {
  const auto it = v.find(key);
  return it != v.end() && it->is_boolean() && it->get<bool>();
}

// Searches depth first and returns the first object with the name, the starting object included.
// Positions in the dump are relative to the parent, so offsets add up on the way down: a child at
// 20,10 in a parent at 100,50 is reported at 120,60.
std::optional<UiObject> Find(const Value& v, const std::string& name, float ox, float oy) {
  if (!v.is_object()) return std::nullopt;
  const float x = ox + Num(v, "x"), y = oy + Num(v, "y");
  if (Str(v, "name") == name) {
    UiObject o;
    o.kind = Str(v, "kind");
    o.name = name;
    o.text = Str(v, "text");
    o.visible = Bool(v, "visible");
    o.shown = Bool(v, "shown");
    o.x = x;
    o.y = y;
    o.width = Num(v, "width");
    o.height = Num(v, "height");
    const auto c = v.find("controllers");
    if (c != v.end() && c->is_object()) o.controller = Str((*c), "btn_controller");
    return o;
  }
  const auto children = v.find("children");
  if (children == v.end() || !children->is_array()) return std::nullopt;
  for (const auto& child : (*children))
    if (auto found = Find(child, name, x, y)) return found;
  return std::nullopt;
}

// The pointer returned points into doc, so doc must outlive it. Inactive panels are passed over,
// which is how a closed box counts as absent.
const Value* OpenPanelUi(const engine::Json& doc, const std::string& component) {
  if (!doc.is_object() || !doc.contains("roots") || !doc["roots"].is_array()) return nullptr;
  for (const auto& root : doc["roots"]) {
    if (Str(root, "kind") != "panel" || Str(root, "component") != component || !Bool(root, "active")) continue;
    const auto ui = root.find("ui");
    if (ui != root.end() && ui->is_object()) return &*ui;
  }
  return nullptr;
}

}  // namespace

std::optional<UiObject> FindInPanel(const std::string& dumpJson, const std::string& component, const std::string& name) {
  engine::Json doc;
  if (!engine::ParseJson(dumpJson, doc)) return std::nullopt;
  const Value* ui = OpenPanelUi(doc, component);
  return ui != nullptr ? Find(*ui, name, 0, 0) : std::nullopt;
}

// An absent object comes back as a default UiObject; use FindInPanel where absence must be told
// apart.
UiObject InPanel(const std::string& dumpJson, const std::string& component, const std::string& name) {
  return FindInPanel(dumpJson, component, name).value_or(UiObject{});
}

// A dump that does not parse also counts as not open, so a check that a box is closed proves
// little without a check on the run itself.
bool PanelOpen(const std::string& dumpJson, const std::string& component) {
  engine::Json doc;
  return engine::ParseJson(dumpJson, doc) && OpenPanelUi(doc, component) != nullptr;
}

// Aims at the centre: an object at 120,60 sized 100 by 40, tapped at frame 61, gives
// "61:170.000000,80.000000".
std::string TapAt(std::int64_t frame, const UiObject& o) {
  return std::to_string(frame) + ":" + std::to_string(o.x + o.width / 2) + "," + std::to_string(o.y + o.height / 2);
}

// The type tag is not compared; the second element must itself be an integer. A stored string such
// as AppDate therefore gives nullopt, the same as a missing key.
std::optional<std::int64_t> StoredInt(const fs::path& data, const std::string& key) {
  engine::Json doc;
  if (!engine::ParseJson(testsupport::ReadFile(data / "prefs.json"), doc) || !doc.is_object()) return std::nullopt;
  const auto it = doc.find(key.c_str());
  // Each value is stored with its type: ["i", 42].
  if (it == doc.end() || !it->is_array() || it->size() != 2 || !engine::JsonIsInt64((*it)[1])) return std::nullopt;
  return (*it)[1].get<std::int64_t>();
}

std::vector<std::string> ClientArgs(const Project& project, const fs::path& data, int frames,
                                    const std::vector<std::string>& extra) {
  std::vector<std::string> args{"--app", project.App().string(), "--data", data.string(),
                                "--clock", "virtual", "--frames", std::to_string(frames)};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// GTEST_SKIP returns from this function only, so a derived SetUp must check IsSkipped() before it
// builds anything.
void BootSuite::SetUp() {
  if (GetParam() == Content::Nginx && !updatetest::Nginx::Present())
    GTEST_SKIP() << "nginx is not installed (" << updatetest::Nginx::Binary() << "): the nginx pass is skipped";
  ASSERT_GT(port, 0);
}

std::string ContentName(const ::testing::TestParamInfo<Content>& info) { return Name(info.param); }

}  // namespace e2e
