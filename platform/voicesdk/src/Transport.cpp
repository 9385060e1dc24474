#include "voicesdk/Transport.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace voicesdk {

namespace fs = std::filesystem;

DirectoryStore::DirectoryStore(std::string root) : _root(std::move(root)) {
  std::string abs = fs::absolute(fs::path(_root)).lexically_normal().string();
  while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
  _root = abs;
  _prefix = "file://" + abs + "/";
}

bool DirectoryStore::Upload(const std::vector<std::uint8_t>& data, std::string& url, std::string& error) {
  std::error_code ec;
  fs::create_directories(_root, ec);
  if (ec) {
    error = "cannot create the store " + _root + ": " + ec.message();
    return false;
  }
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // The counter keeps two uploads within the same millisecond apart.
  const std::string name = fmt::format("voice_{}_{}.wav", now, ++_seq);
  const std::string path = _root + "/" + name;
  // The bytes go to a side file first, so the final name appears only once they are complete.
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) {
      error = "cannot write " + path;
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    error = "cannot write " + path + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  url = _prefix + name;
  return true;
}

bool DirectoryStore::Download(const std::string& url, std::vector<std::uint8_t>& data, std::string& error) {
  if (url.compare(0, _prefix.size(), _prefix) != 0) {
    error = "not a message of this store: " + url;
    return false;
  }
  // The rest must be a plain file name; a separator or ".." could lead out of the directory.
  const std::string name = url.substr(_prefix.size());
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
    error = "not a message of this store: " + url;
    return false;
  }
  std::ifstream in(_root + "/" + name, std::ios::binary);
  if (!in) {
    error = "no such message: " + url;
    return false;
  }
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace voicesdk
