// A real nginx on loopback, serving one directory as plain static files, for the suites
// that show the client against production-style content (any static server or CDN).
//
// It runs in the foreground of a child process with its own prefix directory (its
// configuration, pid file, error log and temporary paths), so that nothing of the
// machine's own nginx set-up is read or written. Debian's nginx-light provides it; the
// suites skip their nginx pass when it is absent (Present()).
#pragma once

#include <sys/types.h>

#include <string>

#include "testsupport/TestSupport.h"

namespace updatetest {

class Nginx {
 public:
  // Starts nginx serving `root` on a free loopback port, with `prefix` as its own
  // directory; waits (bounded) until it accepts connections.
  Nginx(const std::string& root, const testsupport::TempDir& prefix);
  ~Nginx();
  Nginx(const Nginx&) = delete;
  Nginx& operator=(const Nginx&) = delete;

  bool ready() const { return _ready; }
  int port() const { return _port; }
  // "http://127.0.0.1:PORT/", the root of the served directory.
  std::string Url() const;
  // Whether the binary is installed.
  static bool Present();
  static const char* Binary();

 private:
  int _port = 0;
  pid_t _pid = -1;
  bool _ready = false;
};

}  // namespace updatetest
