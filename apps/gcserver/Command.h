// The pieces every gcserver subcommand shares.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <stdexcept>

namespace gcserver {

// Adds one subcommand (its options and its action) to the command line.
using AddCommand = void (*)(CLI::App& app);

void AddGame(CLI::App& app);
void AddHttp(CLI::App& app);

// A server that cannot start: main prints the message and exits with status 1.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// SIGINT and SIGTERM held for Wait from construction on. A server makes this before it
// starts its threads and says that it listens, so that a signal sent as soon as the
// "listening" line shows stops it cleanly instead of killing it.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Blocks until SIGINT or SIGTERM has arrived (now or since construction), then calls
  // `stop`. The servers run on threads of their own, so several of them can share one
  // process and one wait.
  void Wait(const std::function<void()>& stop);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace gcserver
