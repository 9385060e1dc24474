// ResDownloadTask: one resource file to download, from a line of the content server's
// file list.
//
// A task is shared between the update manager (main thread) and, once handed over, one
// downloader worker. While isDownloading is set the main thread leaves url, filePath,
// fileSize, crc32 and tag alone; the worker writes only result, and hands the task back
// through the downloader's lock, which orders that write before the main thread reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace client {

struct ResDownloadTask {
  std::string bundleName;  // field 0 of the file list
  std::string filePath;    // field 1: relative to the writable directory and to the resource URL
  std::string url;         // the resource base URL followed by filePath, each segment percent-encoded
  // With several resource base URLs: all of them, url's own first; a file that fails on
  // one is tried on the next. Shared by the tasks of one comparison; none with one base.
  std::shared_ptr<const std::vector<std::string>> mirrors;
  std::uint64_t crc32 = 0;
  std::int32_t fileSize = 0;
  std::int32_t priority = 0;
  bool isDownloading = false;
  std::int32_t tag = 0;            // the download batch that counted this task; 0 before any
  std::vector<std::uint8_t> data;  // unused: the downloaders write files, not buffers
  bool result = false;
  // The batch whose counters already hold this task's finish (main thread only): a file
  // that failed in a batch and is fetched again, urgently, in the same batch is counted
  // once, so that the batch never shows more files or bytes finished than it planned.
  std::int32_t countedTag = 0;
};

using ResDownloadTaskPtr = std::shared_ptr<ResDownloadTask>;

}  // namespace client
