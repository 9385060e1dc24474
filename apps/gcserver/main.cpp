// gcserver: the development servers, on loopback. See docs/gcserver.md.
#include <asio.hpp>
#include <csignal>
#include <iostream>

#include "Command.h"

namespace gcserver {

void WaitForSignal(const std::function<void()>& stop) {
  asio::io_context signals;
  asio::signal_set set(signals, SIGINT, SIGTERM);
  set.async_wait([&](const asio::error_code&, int) { stop(); });
  signals.run();
}

}  // namespace gcserver

namespace {

// The subcommands, in the order the help lists them.
constexpr gcserver::AddCommand kCommands[] = {
    &gcserver::AddGame,
    &gcserver::AddHttp,
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"gcserver: the client's development servers, on loopback"};
  app.require_subcommand(1);
  for (gcserver::AddCommand add : kCommands) add(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const gcserver::Failure& e) {
    std::cerr << "gcserver: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
