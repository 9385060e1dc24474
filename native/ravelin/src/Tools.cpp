// The tools group of the C interface.
#include <cstddef>
#include <string>

#include "Cipher.h"
#include "Digest.h"
#include "Logger.h"
#include "ravelin/ravelin.h"

namespace {

void Transform(const char* name, unsigned char* bytes, uint32_t dataLen, uint32_t seed) {
  if (dataLen == 0) return;
  if (bytes == nullptr) {
    // The seed is a setting of the client and stays out of the log.
    ravelin::LogLine(std::string(name) + ": no bytes for length " + std::to_string(dataLen));
    return;
  }
  ravelin::ApplyKeystream(bytes, dataLen, seed);
}

}  // namespace

extern "C" {

RAVELIN_API void GameTool_SetLoggerFunc(RavelinLoggerFunc callback) { ravelin::SetLogger(callback); }

RAVELIN_API const char* GameTool_GetMD5(const unsigned char* bytes, int32_t len) {
  // One buffer per thread: the result must outlive the call (the caller copies it), and
  // downloaders and the main thread digest at the same time.
  thread_local char text[33];
  if (len < 0 || (bytes == nullptr && len > 0)) {
    const char* what = bytes == nullptr ? "null bytes" : "bytes";
    ravelin::LogLine("GameTool_GetMD5: invalid arguments (" + std::string(what) + ", length " +
                     std::to_string(len) + ")");
    return nullptr;
  }
  if (!ravelin::Md5Hex(bytes, static_cast<std::size_t>(len), text)) return nullptr;
  return text;
}

RAVELIN_API void GameTool_EncryptData(unsigned char* bytes, uint32_t dataLen, uint32_t seed) {
  Transform("GameTool_EncryptData", bytes, dataLen, seed);
}

RAVELIN_API void GameTool_DecryptData(unsigned char* bytes, uint32_t dataLen, uint32_t seed) {
  Transform("GameTool_DecryptData", bytes, dataLen, seed);
}

}  // extern "C"
