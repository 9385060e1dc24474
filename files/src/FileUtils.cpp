#include "files/FileUtils.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/AppInterface.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"

namespace client {
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> BytesOf(const engine::WebRequest& request) {
  if (request.error()) return {};
  return request.data();
}

// Reads a regular file whole. None when there is none; a file that is there but cannot
// be read is worth a line, since the caller will take it for missing.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::string_view who) {
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error("[FileUtils.{}]: cannot open {}: {}", who, path, std::strerror(errno));
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    engine::Log::Error("[FileUtils.{}]: cannot read {}", who, path);
    return std::nullopt;
  }
  return bytes;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::vector<std::uint8_t> FileUtils::GetFileData(const std::string& path) {
  if (!engine::Engine::Exists()) {
    engine::Log::Error("[FileUtils.GetFileData]: no engine runs to read {}", path);
    return {};
  }
  auto request = engine::WebRequest::Get(path);
  request->Send();
  request->WaitUntilDone();
  auto bytes = BytesOf(*request);
  request->Dispose();
  return bytes;
}

void FileUtils::GetFileDataAsync(const std::string& path, std::function<void(std::vector<std::uint8_t>)> action) {
  AppInterface::Start(GetFileDataAsyncIter(path, std::move(action)));
}

engine::Routine FileUtils::GetFileDataAsyncIter(std::string path,
                                                std::function<void(std::vector<std::uint8_t>)> action) {
  auto request = engine::WebRequest::Get(std::move(path));
  co_await request;
  auto bytes = BytesOf(*request);
  // The reader goes before the callback runs: a callback that starts the next read (or
  // takes long) should not keep this one's buffer alive.
  request->Dispose();
  request.reset();
  if (action) action(std::move(bytes));
}

std::optional<std::vector<std::uint8_t>> FileUtils::GetFileRawData(const std::string& path) {
  return ReadRegularFile(path, "GetFileRawData");
}

std::optional<std::string> FileUtils::GetStringFromFile(const std::string& filePath) {
  auto bytes = ReadRegularFile(filePath, "GetStringFromFile");
  if (!bytes) return std::nullopt;
  std::size_t start = 0;
  if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) start = 3;
  return std::string(bytes->begin() + static_cast<std::ptrdiff_t>(start), bytes->end());
}

bool FileUtils::WriteStringToFile(const std::string& filePath, const std::string& content) {
  std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
  if (!out) {
    engine::Log::Error("[FileUtils.WriteStringToFile]: cannot create {}: {}", filePath, std::strerror(errno));
    return false;
  }
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) {
    engine::Log::Error("[FileUtils.WriteStringToFile]: cannot write {}", filePath);
    return false;
  }
  return true;
}

std::string FileUtils::CombinePath(std::string_view path1, std::string_view path2) {
  std::string joined;
  if (path2.empty()) {
    joined = path1;
  } else if (path1.empty() || IsSeparator(path2.front())) {
    joined = path2;
  } else {
    joined.reserve(path1.size() + 1 + path2.size());
    joined = path1;
    if (!IsSeparator(path1.back())) joined.push_back('/');
    joined += path2;
  }
  for (char& c : joined)
    if (c == '\\') c = '/';
  return joined;
}

}  // namespace client
