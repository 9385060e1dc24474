// gcpack: the content build. See docs/gcpack.md.
#include <iostream>
#include <string>

#include "Command.h"

namespace {

// The subcommands, in the order the help lists them.
constexpr gcpack::AddCommand kCommands[] = {
    &gcpack::AddNew,
    &gcpack::AddSealConfig,
    &gcpack::AddSealUrl,
    &gcpack::AddCrc,
    &gcpack::AddBundle,
    &gcpack::AddFilelist,
    &gcpack::AddUi,
    &gcpack::AddScripts,
    &gcpack::AddNavmesh,
    &gcpack::AddApp,
    &gcpack::AddPublish,
    &gcpack::AddPubkey,
};

// Bad input, the command line's included: one line on standard error, nothing written.
constexpr int kFailureStatus = 1;

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"gcpack: builds the client's packaged content"};
  // At most one; none is refused after parsing, so that a misspelt subcommand is named
  // as the argument that was not expected rather than reported as a missing subcommand.
  app.require_subcommand(0, 1);
  for (gcpack::AddCommand add : kCommands) add(app);
  // A usage error (an unknown option or subcommand, a missing or bad value, an extra
  // argument) is bad input like any other: the documented status, not the parser's codes.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return std::string("gcpack: ") + e.what() + " (see gcpack --help)\n";
  });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help succeeds.
    return app.exit(e) == 0 ? 0 : kFailureStatus;
  } catch (const gcpack::Failure& e) {
    std::cerr << "gcpack: " << e.what() << '\n';
    return kFailureStatus;
  }
  if (app.get_subcommands().empty()) {
    std::cerr << "gcpack: a subcommand is required (see gcpack --help)\n";
    return kFailureStatus;
  }
  return 0;
}
