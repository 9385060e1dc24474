// The loose scripts' folder watched for changed Lua files, for live reload in development.
// Linux's inotify: the kernel queues the changes and Poll reads what is there without
// waiting (the descriptor is non-blocking), so a frame costs one read that finds nothing.
// Main thread only, like the script manager that owns it.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace client {

class ScriptWatcher {
 public:
  // Watches root and every folder below it (folders made later too, with the files they
  // already hold when the watch reaches them).
  explicit ScriptWatcher(std::string root);
  ~ScriptWatcher();
  ScriptWatcher(const ScriptWatcher&) = delete;
  ScriptWatcher& operator=(const ScriptWatcher&) = delete;

  // False when the folder cannot be watched; error() says why.
  bool Ok() const { return _fd >= 0; }
  const std::string& error() const { return _error; }
  const std::string& root() const { return _root; }

  // The ".lua" files written or moved into place since the last call, relative to root
  // with '/' between folders, each once, in the order they changed. `out` is cleared
  // first and its storage kept. An editor that saves through a temporary file and a
  // rename is seen at the rename; one that writes in place, when it closes the file.
  void Poll(std::vector<std::string>& out);

 private:
  // Watches the folder and those below it; with `found`, the ".lua" files already in them
  // are added to it (a folder made with its files at once, before it could be watched).
  void AddTree(const std::string& relative, std::vector<std::string>* found = nullptr);

  std::string _root;
  int _fd = -1;
  std::map<int, std::string> _folders;  // watch descriptor -> folder relative to root ("" for root)
  std::string _error;
};

}  // namespace client
