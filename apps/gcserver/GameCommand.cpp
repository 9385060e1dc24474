// gcserver game --port P [--fault drop|garbage|oversize|stall|flood|random] [--max-frame N]: the game
// server on 127.0.0.1 until SIGINT or SIGTERM.
#include <iostream>
#include <mutex>
#include <string>

#include "Command.h"
#include "GameServer.h"

namespace gcserver {

namespace {

// Holds the defaults until the parser overwrites them; an option left out keeps its value here.
struct GameArgs {
  int port = 0;
  std::string fault = "none";
  std::uint32_t maxFrame = ravelin::wire::kDefaultMaxFrameSize;
};

void RunGame(const GameArgs& args) {
  const std::optional<GameFault> fault = ParseGameFault(args.fault);
  if (!fault) throw Failure("unknown fault '" + args.fault + "' (" + GameFaultNames() + ")");
  GameServerOptions options;
  options.port = static_cast<std::uint16_t>(args.port);
  options.fault = *fault;
  options.maxFrameSize = args.maxFrame;
  auto logMutex = std::make_shared<std::mutex>();
  options.log = [logMutex](std::string_view line) {
    std::lock_guard lock(*logMutex);
    std::cerr << line << '\n';
  };
  StopSignals signals;  // before the "listening" line
  GameServer server(options);
  std::string error;
  if (!server.Listen(error)) throw Failure(error);
  server.Start();
  // The line that a script (or a test) waits for before it connects.
  std::cout << "gcserver game: listening on 127.0.0.1:" << server.Port() << " (fault " << GameFaultName(*fault) << ")"
            << std::endl;
  signals.Wait([&] { server.Stop(); });
  server.Stop();
  const GameServerStats& stats = server.Stats();
  std::cout << "gcserver game: stopped after " << stats.accepted.load() << " connections, " << stats.frames.load()
            << " frames" << std::endl;
}

}  // namespace

void AddGame(CLI::App& app) {
  auto* cmd = app.add_subcommand("game", "The game server: the client's wire protocol (echo, login) on 127.0.0.1");
  auto args = std::make_shared<GameArgs>();
  cmd->add_option("--port", args->port, "port to listen on (0: any free port, printed at start)")
      ->check(CLI::Range(0, 65535));
  cmd->add_option("--fault", args->fault, "misbehave on purpose: " + GameFaultNames());
  cmd->add_option("--max-frame", args->maxFrame, "largest frame accepted, header included")
      ->check(CLI::Range(static_cast<std::uint32_t>(64), UINT32_MAX));
  cmd->callback([args] { RunGame(*args); });
}

}  // namespace gcserver
