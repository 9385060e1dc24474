// gcserver http --port P [--content DIR] [...]: the server-information service and the
// content server on 127.0.0.1 until SIGINT or SIGTERM.
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Command.h"
#include "HttpServer.h"
#include "client/ClientSecrets.h"

namespace gcserver {

namespace {

// Command-line texts become a running server here: AddHttp binds the options to a shared HttpArgs,
// and its callback hands that to RunHttp. RunHttp reads the key and splits and parses the
// NAME=VALUE texts first, so bad input throws Failure before a port is bound. It then sets the
// faults, listens, starts the server's thread and blocks on the signals; the totals are printed
// once the server has stopped.
struct HttpArgs {
  int port = 0;
  std::string content;
  std::string infoPath = "/serverinfo";
  std::string keyFile;
  std::int64_t timeWindow = 300;
  std::string versionUrl;
  std::string resUrl;
  std::string tips;
  std::vector<std::string> members;
  std::vector<std::string> faults;
};

// Cuts at the first '=', so a value may hold more of them or be empty: "a=b=c" gives "a" and
// "b=c", while "=x" throws.
std::pair<std::string, std::string> SplitPair(const std::string& text, const char* what) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) throw Failure(std::string(what) + " '" + text + "' is not NAME=VALUE");
  return {text.substr(0, eq), text.substr(eq + 1)};
}

// The key from a file (its first line), so that it never shows in the process list; the
// build's setting otherwise, the one the client is built with.
std::string ReadKey(const std::string& keyFile) {
  if (keyFile.empty()) return client::secrets::kHttpSecretKey;
  std::ifstream in(keyFile);
  std::string key;
  // An empty file ends here too, since getline then reads nothing; a blank first line gets past
  // and is caught after the trimming.
  if (!in || !std::getline(in, key)) throw Failure("cannot read the key file " + keyFile);
  while (!key.empty() && (key.back() == '\r' || key.back() == ' ')) key.pop_back();
  // With an empty key the server would refuse every ticket, so the start fails here instead.
  if (key.empty()) throw Failure("the key file " + keyFile + " holds no key");
  return key;
}

void RunHttp(const HttpArgs& args) {
  HttpServerOptions options;
  // The option's 0 to 65535 check keeps this cast from losing bits.
  options.port = static_cast<std::uint16_t>(args.port);
  options.contentRoot = args.content;
  options.infoPath = args.infoPath;
  options.secretKey = ReadKey(args.keyFile);
  options.timeWindowSeconds = args.timeWindow;
  options.versionUrl = args.versionUrl;
  options.resUrl = args.resUrl;
  options.loadingTips = args.tips;
  // Order and repeated names are kept, and the answer carries these after its fixed members.
  for (const std::string& m : args.members) options.infoMembers.push_back(SplitPair(m, "--member"));
  std::vector<std::pair<std::string, HttpFault>> faults;
  for (const std::string& f : args.faults) {
    // "/a.bin=cut:100x2" gives the path "/a.bin" and the fault "cut:100x2", which cuts the body
    // after 100 bytes for two requests.
    auto [path, faultText] = SplitPair(f, "--fault");
    const std::optional<HttpFault> fault = ParseHttpFault(faultText);
    if (!fault)
      throw Failure(
          "unknown fault '" + faultText +
          "' (delay:MS, status:CODE, wrong-length:N, cut:N, drop, multiline, info0, norange; optional xTIMES)");
    faults.emplace_back(path, *fault);
  }
  // Copies of the log function share this one mutex, so lines from different worker threads don't
  // mix.
  auto logMutex = std::make_shared<std::mutex>();
  options.log = [logMutex](std::string_view line) {
    std::lock_guard lock(*logMutex);
    std::cerr << line << '\n';
  };
  StopSignals signals;  // before the "listening" line
  HttpServer server(options);
  // Set before serving starts, so the first request already meets them; for a repeated path the
  // last fault wins.
  for (const auto& [path, fault] : faults) server.SetFault(path, fault);
  std::string error;
  if (!server.Listen(error)) throw Failure(error);
  server.Start();
  // The line that a script (or a test) waits for before it sends requests.
  std::cout << "gcserver http: listening on 127.0.0.1:" << server.Port() << " (server information at "
            << args.infoPath << ")" << std::endl;
  signals.Wait([&] { server.Stop(); });
  // If the callback has already stopped the server, this finds its thread joined and returns.
  server.Stop();
  const HttpServerStats& stats = server.Stats();
  std::cout << "gcserver http: stopped after " << stats.infoAccepted.load() << " accepted and "
            << stats.infoRefused.load() << " refused information requests, " << stats.files.load() << " files"
            << std::endl;
}

}  // namespace

void AddHttp(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "http", "The server-information service and the content server (static files) on 127.0.0.1");
  // CLI11 writes into these fields after AddHttp has returned; the callback's copy of the pointer
  // keeps them alive.
  auto args = std::make_shared<HttpArgs>();
  cmd->add_option("--port", args->port, "port to listen on (0: any free port, printed at start)")
      ->check(CLI::Range(0, 65535));
  // Left out, the root stays empty and content requests get 404.
  cmd->add_option("--content", args->content, "directory served as the content (version file, file lists, files)")
      ->check(CLI::ExistingDirectory);
  cmd->add_option("--info-path", args->infoPath, "path of the server-information service (the client's root URL)");
  cmd->add_option("--key-file", args->keyFile, "file whose first line is the signing key (default: the build's)")
      ->check(CLI::ExistingFile);
  // The limit is inclusive: with 300, a time 300 seconds off passes and 301 is refused.
  cmd->add_option("--time-window", args->timeWindow, "seconds a request's time may lie from the server's clock")
      ->check(CLI::Range(static_cast<std::int64_t>(0), static_cast<std::int64_t>(1) << 40));
  cmd->add_option("--version-url", args->versionUrl, "\"version_url\" of the answer (default: this server's root)");
  cmd->add_option("--res-url", args->resUrl, "\"res_url\" of the answer (default: this server's root)");
  cmd->add_option("--tips", args->tips, "\"loading_tips\" of the answer");
  cmd->add_option("--member", args->members, "a further member of the answer, NAME=VALUE (repeatable)");
  cmd->add_option("--fault", args->faults, "PATH=FAULT: misbehave on purpose for a path, or * for all (repeatable)");
  cmd->callback([args] { RunHttp(*args); });
}

}  // namespace gcserver
