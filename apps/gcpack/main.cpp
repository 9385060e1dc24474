// gcpack: the content build. See docs/gcpack.md.
#include <iostream>

#include "Command.h"

namespace {

// The subcommands, in the order the help lists them.
constexpr gcpack::AddCommand kCommands[] = {
    &gcpack::AddSealConfig,
    &gcpack::AddSealUrl,
    &gcpack::AddCrc,
    &gcpack::AddBundle,
    &gcpack::AddFilelist,
    &gcpack::AddUi,
    &gcpack::AddScripts,
    &gcpack::AddNavmesh,
    &gcpack::AddApp,
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"gcpack: builds the client's packaged content"};
  app.require_subcommand(1);
  for (gcpack::AddCommand add : kCommands) add(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const gcpack::Failure& e) {
    std::cerr << "gcpack: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
