// gcserver: the development servers, on loopback. See docs/gcserver.md.
#include <pthread.h>

#include <csignal>
#include <iostream>

#include "Command.h"

namespace gcserver {

// The signals are blocked rather than handled: a thread made later (every server thread)
// inherits the mask, so no call of any thread is interrupted by them, and one that arrives
// before Wait stays pending until Wait takes it.
struct StopSignals::Impl {
  sigset_t stop;
  sigset_t previous;
};

StopSignals::StopSignals() : _impl(std::make_unique<Impl>()) {
  sigemptyset(&_impl->stop);
  sigaddset(&_impl->stop, SIGINT);
  sigaddset(&_impl->stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &_impl->stop, &_impl->previous);
}

// A second signal still pending now ends the process as it would have without the mask.
StopSignals::~StopSignals() { pthread_sigmask(SIG_SETMASK, &_impl->previous, nullptr); }

void StopSignals::Wait(const std::function<void()>& stop) {
  int signo = 0;
  while (sigwait(&_impl->stop, &signo) != 0) {
  }
  stop();
}

}  // namespace gcserver

namespace {

// The subcommands, in the order the help lists them.
constexpr gcserver::AddCommand kCommands[] = {
    &gcserver::AddGame,
    &gcserver::AddHttp,
};

// A bad command line, or a server that cannot start (a busy port, a bad fault text).
constexpr int kFailureStatus = 1;

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"gcserver: the client's development servers, on loopback"};
  // At most one; none is refused after parsing, so that a misspelt subcommand is named
  // as the argument that was not expected rather than reported as a missing subcommand.
  app.require_subcommand(0, 1);
  for (gcserver::AddCommand add : kCommands) add(app);
  // Usage errors end with the documented status, not with the parser's own codes.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return std::string("gcserver: ") + e.what() + " (see gcserver --help)\n";
  });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help succeeds.
    return app.exit(e) == 0 ? 0 : kFailureStatus;
  } catch (const gcserver::Failure& e) {
    std::cerr << "gcserver: " << e.what() << '\n';
    return kFailureStatus;
  }
  if (app.get_subcommands().empty()) {
    std::cerr << "gcserver: a subcommand is required (see gcserver --help)\n";
    return kFailureStatus;
  }
  return 0;
}
