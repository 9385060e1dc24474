/*
 * Runs nginx as a child process for as long as the object lives. The constructor picks a port,
 * writes a configuration into the prefix directory, forks, and polls until a connection succeeds.
 * A failed fork, a failed exec or a slow start is not reported by an exception: it leaves `_ready`
 * false, so callers must check ready() before they use the URL. The destructor stops the child and
 * reaps it.
 */
#include "updatetest/Nginx.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "updatetest/ContentServer.h"

namespace updatetest {

namespace {
constexpr const char* kBinary = "/usr/sbin/nginx";
}

const char* Nginx::Binary() { return kBinary; }

bool Nginx::Present() { return access(kBinary, X_OK) == 0; }

std::string Nginx::Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

Nginx::Nginx(const std::string& root, const testsupport::TempDir& prefix) {
  _port = ClosedPort();
  const std::string p = prefix.Str();
  // With the daemon and master process off, `_pid` is the serving process itself, so the
  // destructor's SIGTERM reaches it directly.
  prefix.Write("conf/nginx.conf",
               "daemon off;\nmaster_process off;\npid " + p + "/nginx.pid;\nerror_log " + p +
                   "/error.log;\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n"
                   "  client_body_temp_path " + p + "/tmp_body;\n  proxy_temp_path " + p + "/tmp_proxy;\n"
                   "  fastcgi_temp_path " + p + "/tmp_fcgi;\n  uwsgi_temp_path " + p + "/tmp_uwsgi;\n"
                   "  scgi_temp_path " + p + "/tmp_scgi;\n  server {\n    listen 127.0.0.1:" +
                   std::to_string(_port) + ";\n    root " + root + ";\n  }\n}\n");
  const std::string conf = p + "/conf/nginx.conf";
  const std::string errorLog = p + "/error.log";
  _pid = fork();
  if (_pid == 0) {
    execl(kBinary, kBinary, "-p", p.c_str(), "-c", conf.c_str(), "-e", errorLog.c_str(), nullptr);
    _exit(127);
  }
  if (_pid < 0) return;
  // Ready once it accepts a connection; bounded, and each try sleeps.
  for (int i = 0; i < 250 && !_ready; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(_port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _ready = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    // 250 tries of 20 ms bound the wait at about five seconds.
    if (!_ready) usleep(20000);
  }
}

Nginx::~Nginx() {
  if (_pid > 0) {
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }
}

}  // namespace updatetest
