// The engine's network thread: every web request's transfer runs here, on one libcurl
// multi handle, so the main thread never blocks on the network.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// One transfer, shared by the request (main thread) and the network thread. The network
// thread writes the results, then sets done with release order; the main thread reads
// them only after seeing done.
struct Transfer {
  std::string url;
  bool post = false;
  std::string body;
  double connectTimeout = 10.0;
  double stallTimeout = 30.0;

  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
  std::atomic<std::uint64_t> received{0};

  std::optional<std::string> error;
  long responseCode = 0;
  std::vector<std::uint8_t> data;

  std::mutex doneMutex;
  std::condition_variable doneSignal;

  // Network thread only.
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  void Finish(std::optional<std::string> err, long code);
};

class NetworkThread {
 public:
  NetworkThread();
  ~NetworkThread();
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;

  void Submit(std::shared_ptr<Transfer> t);
  void Cancel(std::shared_ptr<Transfer> t);
  // Sleeps until every submitted transfer is done (or the thread has stopped), or the
  // time-out has passed; answers whether none is left in flight.
  bool WaitIdle(double timeoutSeconds);
  // Ends every transfer (as an error) and joins the thread. Safe to call twice.
  void Stop();

 private:
  void Loop();
  void Start(const std::shared_ptr<Transfer>& t);
  void Remove(const std::shared_ptr<Transfer>& t, std::optional<std::string> err, long code);
  // Network thread: a submitted transfer has been finished; wakes WaitIdle at the last.
  void Ended();
  static void ReadLocal(Transfer& t);

  CURLM* _multi = nullptr;
  std::thread _thread;
  std::mutex _mutex;  // guards the two queues, _stopping and _inFlight
  std::vector<std::shared_ptr<Transfer>> _pendingAdds;
  std::vector<std::shared_ptr<Transfer>> _pendingCancels;
  bool _stopping = false;
  std::size_t _inFlight = 0;           // submitted and not yet finished
  std::condition_variable _idleSignal;  // _inFlight fell to 0, or stopping
  std::vector<std::shared_ptr<Transfer>> _active;  // network thread only
};

}  // namespace engine
