// A content server on loopback for the update suites, with a fault switch per path.
//
// It serves what Put gave it and counts the requests of each path. A fault changes how
// one path answers, so that a suite can show what the client does with a server that
// lies about a length, cuts a body short, stalls or trickles.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace updatetest {

enum class Fault {
  None,
  NotFound,     // 404
  WrongLength,  // announces the length plus `bytes`, sends the body, then drops the connection
  ShortBody,    // announces the right length, sends `bytes` of it, then drops the connection
  Corrupt,      // the right length, one byte changed (a CRC mismatch)
  ExtraBody,    // announces the right length, then sends `bytes` more than that
  StallHeaders, // accepts the request and answers nothing until released
  StallBody,    // sends the headers and `bytes` of the body, then nothing until released
  Trickle,      // sends `bytes` at a time, `intervalMs` apart
  IgnoreRange,  // answers a Range request with the whole body and a plain 200
};

struct FaultSpec {
  Fault kind = Fault::None;
  int bytes = 0;
  int intervalMs = 0;
  int times = -1;  // how many requests the fault applies to (-1: all); later ones are served well
};

class ContentServer {
 public:
  // keepAlive off closes every connection after one request, so that stopping is quick.
  explicit ContentServer(bool keepAlive = false);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  void Put(const std::string& path, std::string body);
  void Remove(const std::string& path);
  void SetFault(const std::string& path, FaultSpec fault);
  void ClearFaults();
  int Requests(const std::string& path) const;
  // Every path requested, in the order the requests arrived.
  std::vector<std::string> RequestLog() const;
  // The Range header of each request of a path, in order ("" for none).
  std::vector<std::string> Ranges(const std::string& path) const;
  // Lets every stalled answer go on (it then fails at once: the client gave up long ago).
  void ReleaseStalls();

  int port() const { return _port; }
  std::string Url(const std::string& path = "") const;

 private:
  void Handle(const httplib::Request& req, httplib::Response& res);
  bool WaitReleased(int maxMs);

  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::condition_variable _released;
  bool _release = false;
  std::map<std::string, std::string> _files;
  std::map<std::string, FaultSpec> _faults;
  std::map<std::string, int> _requests;
  std::vector<std::string> _requestLog;
  std::map<std::string, std::vector<std::string>> _ranges;
};

// A loopback port that nobody listens on: connections to it are refused.
int ClosedPort();

// One line of a file list for a body: "name|path|size|crc|priority".
std::string FileListLine(const std::string& name, const std::string& path, const std::string& body, int priority);
std::uint64_t ResourceCrc(const std::string& body);
// bzip2 of the text, as the content build writes file lists.
std::string Compress(const std::string& text);

}  // namespace updatetest
