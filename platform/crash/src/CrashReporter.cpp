#include "crash/CrashReporter.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <typeinfo>

namespace crash {

namespace {

// Everything the signal handler needs is prepared by Enable in fixed buffers: inside the
// handler only async-signal-safe calls are allowed (open, write, close, time,
// backtrace_symbols_fd), so nothing there may allocate or take a lock.
constexpr std::size_t kMaxDir = PATH_MAX - 64;
constexpr std::size_t kMaxAppId = 256;

char g_dir[PATH_MAX];
char g_appId[kMaxAppId + 1];
std::atomic<bool> g_enabled{false};
bool g_installed = false;

// The thread writing the report (0 while nobody is).
std::atomic<long> g_reporter{0};
static_assert(std::atomic<long>::is_always_lock_free, "the report guard must be usable in a signal handler");

// A stack overflow leaves no stack to run the handler on.
constexpr std::size_t kAltStackSize = 64 * 1024;
alignas(16) char g_altStack[kAltStackSize];

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

long CurrentThread() { return static_cast<long>(syscall(SYS_gettid)); }

// A small text buffer on the stack, filled without allocating.
class Text {
 public:
  void Add(const char* s) {
    while (*s != '\0' && _len < sizeof _buf) _buf[_len++] = *s++;
  }
  void Add(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n && _len < sizeof _buf; ++i) _buf[_len++] = s[i];
  }
  void AddUnsigned(unsigned long long v, int minDigits = 1) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n < minDigits) digits[n++] = '0';
    while (n > 0 && _len < sizeof _buf) _buf[_len++] = digits[--n];
  }
  void AddHex(std::uintptr_t v) {
    Add("0x");
    char digits[2 * sizeof v];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[v & 0xF];
      v >>= 4;
    } while (v != 0);
    while (n > 0 && _len < sizeof _buf) _buf[_len++] = digits[--n];
  }
  const char* CStr() {
    _buf[_len < sizeof _buf ? _len : sizeof _buf - 1] = '\0';
    return _buf;
  }
  std::size_t Size() const { return _len < sizeof _buf ? _len : sizeof _buf - 1; }
  const char* Data() const { return _buf; }

 private:
  char _buf[PATH_MAX + 512];
  std::size_t _len = 0;
};

struct Civil {
  long long year;
  unsigned month, day, hour, minute, second;
};

// UTC calendar fields by arithmetic alone (gmtime is not async-signal-safe).
Civil ToCivil(long long t) {
  long long days = t / 86400;
  long long rem = t % 86400;
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  // Days to a proleptic Gregorian date, counting eras of 400 years from 0000-03-01.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0),
          m,
          d,
          static_cast<unsigned>(rem / 3600),
          static_cast<unsigned>(rem % 3600 / 60),
          static_cast<unsigned>(rem % 60)};
}

void WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    default:
      return "signal";
  }
}

// Writes the report whose reason line is `reason`. Async-signal-safe.
void WriteReport(const char* reason, std::size_t reasonLen) {
  const time_t now = time(nullptr);
  const Civil c = ToCivil(static_cast<long long>(now));
  const auto pid = static_cast<unsigned long long>(getpid());

  Text path;
  path.Add(g_dir);
  path.Add("/crash-");
  path.AddUnsigned(static_cast<unsigned long long>(c.year), 4);
  path.AddUnsigned(c.month, 2);
  path.AddUnsigned(c.day, 2);
  path.Add("-");
  path.AddUnsigned(c.hour, 2);
  path.AddUnsigned(c.minute, 2);
  path.AddUnsigned(c.second, 2);
  path.Add("-");
  path.AddUnsigned(pid);
  path.Add(".txt");
  const int fd = open(path.CStr(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;

  Text head;
  head.Add("Crash report\nApplication: ");
  head.Add(g_appId);
  head.Add("\nReason: ");
  head.Add(reason, reasonLen);
  head.Add("\nTime: ");
  head.AddUnsigned(static_cast<unsigned long long>(c.year), 4);
  head.Add("-");
  head.AddUnsigned(c.month, 2);
  head.Add("-");
  head.AddUnsigned(c.day, 2);
  head.Add(" ");
  head.AddUnsigned(c.hour, 2);
  head.Add(":");
  head.AddUnsigned(c.minute, 2);
  head.Add(":");
  head.AddUnsigned(c.second, 2);
  head.Add(" UTC\nProcess: ");
  head.AddUnsigned(pid);
  head.Add("\nBacktrace:\n");
  WriteAll(fd, head.Data(), head.Size());

  void* frames[128];
  const int n = backtrace(frames, 128);
  backtrace_symbols_fd(frames, n, fd);
  fsync(fd);
  close(fd);
}

// True for the one thread that writes the report. Another thread crashing meanwhile
// waits (the first report ends the process); the reporter crashing itself gets false.
bool BeginReport() {
  long expected = 0;
  const long self = CurrentThread();
  if (g_reporter.compare_exchange_strong(expected, self)) return true;
  if (expected == self) return false;
  for (int i = 0; i < 100; ++i) {
    const timespec pause{0, 100'000'000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

void DieBy(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // Blocked while its handler runs, the signal is delivered on return; an unblocked one
  // (from the terminate path) acts at once.
  raise(sig);
}

void OnSignal(int sig, siginfo_t* info, void*) {
  if (g_enabled.load() && BeginReport()) {
    Text reason;
    reason.Add(SignalName(sig));
    reason.Add(" (signal ");
    reason.AddUnsigned(static_cast<unsigned long long>(sig));
    reason.Add(")");
    if ((sig == SIGSEGV || sig == SIGBUS) && info != nullptr) {
      reason.Add(", address ");
      reason.AddHex(reinterpret_cast<std::uintptr_t>(info->si_addr));
    }
    WriteReport(reason.Data(), reason.Size());
  }
  DieBy(sig);
}

// Not a signal context: the exception may be inspected and its name demangled.
void OnTerminate() {
  if (g_enabled.load() && BeginReport()) {
    std::string reason = "std::terminate";
    if (std::exception_ptr ex = std::current_exception()) {
      const std::type_info* type = abi::__cxa_current_exception_type();
      int status = 0;
      char* name = type != nullptr ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
      reason += ", uncaught exception of type ";
      reason += name != nullptr ? name : (type != nullptr ? type->name() : "unknown");
      std::free(name);
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& e) {
        reason += ": ";
        reason += e.what();
      } catch (...) {
      }
    } else {
      reason += " without an active exception";
    }
    WriteReport(reason.data(), reason.size());
  }
  DieBy(SIGABRT);
  std::abort();
}

void CopyBounded(char* dst, std::string_view src, std::size_t cap) {
  std::size_t n = 0;
  for (char ch : src) {
    if (n == cap) break;
    // One line per field in the report.
    dst[n++] = (ch == '\n' || ch == '\r') ? ' ' : ch;
  }
  dst[n] = '\0';
}

}  // namespace

bool Enable(std::string_view appId, const std::string& directory) {
  if (appId.empty() || directory.empty() || directory.size() > kMaxDir) return false;
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (!std::filesystem::is_directory(directory, ec)) return false;

  CopyBounded(g_appId, appId, kMaxAppId);
  CopyBounded(g_dir, directory, kMaxDir);
  if (g_installed) return true;

  // backtrace loads its unwinder on first use, which allocates: do it now, not in the
  // handler.
  void* warm[4];
  backtrace(warm, 4);

  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    sigaltstack(&ss, nullptr);
  }
  struct sigaction sa {};
  sa.sa_sigaction = &OnSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&sa.sa_mask);  // nothing interrupts the report
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);
  std::set_terminate(&OnTerminate);
  g_installed = true;
  g_enabled.store(true);
  return true;
}

bool IsEnabled() { return g_enabled.load(); }

}  // namespace crash
