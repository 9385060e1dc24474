// The pieces every gcserver subcommand shares.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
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

// Blocks until SIGINT or SIGTERM arrives, then calls `stop`. The servers run on threads of
// their own, so several of them can share one process and one wait.
void WaitForSignal(const std::function<void()>& stop);

}  // namespace gcserver
