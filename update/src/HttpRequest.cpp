/*
 * Sends GET and POST requests as engine routines and reports the outcome to a success or a failure
 * delegate. The public request methods differ in the form the reply takes (raw bytes, decoded text
 * or the whole request object) and in whether the routine is started here or returned to the
 * caller. They wrap their two delegates into one Finish function, and RequestRoutine creates the
 * request, waits for it, calls Finish and disposes of the request. Beside this stand helpers
 * without shared state: opening a web page in an external program, building the signed server-info
 * URL, decoding UTF-8 and escaping URL paths.
 */
#include "update/HttpRequest.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "engine/Log.h"
#include "tools/GameTool.h"

extern char** environ;

namespace client {

namespace {

// Disposes of the request when the routine's frame goes: after the delegate, when the
// delegate throws (the error then reaches the frame loop after the disposal), and when the
// routine is abandoned before the request finished (the transfer is cancelled and no
// delegate is called).
struct DisposeOnExit {
  engine::WebRequestPtr www;
  ~DisposeOnExit() {
    if (www) www->Dispose();
  }
};

using Finish = std::function<void(const engine::WebRequestPtr&)>;

// The parameters are taken by value so that they live in the coroutine frame; references to the
// caller's strings could dangle by the time the routine runs.
engine::Routine RequestRoutine(bool post, std::string url, engine::WebForm form, Finish finish) {
  // Created in the routine's first step, so that an unstarted routine sends nothing.
  DisposeOnExit guard{post ? engine::WebRequest::Post(std::move(url), form) : engine::WebRequest::Get(std::move(url))};
  co_await guard.www;
  // The guard still holds the request here, so the delegates read its data or error before it is
  // disposed of.
  finish(guard.www);
}

// A delegate may be empty: the scripts pass nil for an outcome they do not handle, and that
// outcome then calls nothing.
Finish BytesFinish(HttpRequest::HttpSuccessCallback success, HttpRequest::HttpFailCallback fail) {
  return [success = std::move(success), fail = std::move(fail)](const engine::WebRequestPtr& www) {
    if (www->error()) {
      if (fail) fail(*www->error());
    } else if (success) {
      success(www->data());
    }
  };
}

// Bytes that are not well-formed UTF-8 reach the delegate as U+FFFD, so binary content needs the
// byte variant instead.
Finish TextFinish(HttpRequest::HttpLuaCallback success, HttpRequest::HttpFailCallback fail) {
  return [success = std::move(success), fail = std::move(fail)](const engine::WebRequestPtr& www) {
    if (www->error()) {
      if (fail) fail(*www->error());
    } else if (success) {
      success(HttpRequest::DecodeUtf8(www->data()));
    }
  };
}

// Both delegates get the request object itself, which is disposed of once they return: whatever
// they need later must be copied out during the call.
Finish WholeFinish(HttpRequest::HttpCallback success, HttpRequest::HttpCallback fail) {
  return [success = std::move(success), fail = std::move(fail)](const engine::WebRequestPtr& www) {
    if (www->error()) {
      if (fail) fail(www);
    } else if (success) {
      success(www);
    }
  };
}

// Only s is folded to lower case, so prefix must already be lower case. The cast keeps bytes above
// 0x7F from reaching tolower as negative values, which is undefined.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// An http or https URL with a host part and no control characters or spaces.
bool IsWebUrl(std::string_view url) {
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else
    return false;
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  // Read as unsigned, so that bytes of 0x80 and above are not negative and caught by the c <= 0x20
  // test.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

void HttpRequest::CreateGetRequest(const std::string& url, HttpSuccessCallback successCallback,
                                   HttpFailCallback failCallback) {
  AppInterface::Start(RequestRoutine(false, url, {}, BytesFinish(std::move(successCallback), std::move(failCallback))));
}

void HttpRequest::CreateGetRequest(const std::string& url, HttpLuaCallback successCallback,
                                   HttpLuaCallback failCallback) {
  AppInterface::Start(RequestRoutine(false, url, {}, TextFinish(std::move(successCallback), std::move(failCallback))));
}

void HttpRequest::CreatePostRequest(const std::string& url, const engine::WebForm& form,
                                    HttpLuaCallback successCallback, HttpFailCallback failCallback) {
  AppInterface::Start(RequestRoutine(true, url, form, TextFinish(std::move(successCallback), std::move(failCallback))));
}

void HttpRequest::CreatePostRequest(const std::string& url, const engine::WebForm& form,
                                    HttpSuccessCallback successCallback, HttpFailCallback failCallback) {
  AppInterface::Start(RequestRoutine(true, url, form, BytesFinish(std::move(successCallback), std::move(failCallback))));
}

void HttpRequest::CreateWWWGetRequest(const std::string& url, HttpCallback successCallback,
                                      HttpCallback failCallback) {
  AppInterface::Start(RequestRoutine(false, url, {}, WholeFinish(std::move(successCallback), std::move(failCallback))));
}

void HttpRequest::CreateWWWPostRequest(const std::string& url, const engine::WebForm& form,
                                       HttpCallback successCallback, HttpCallback failCallback) {
  AppInterface::Start(RequestRoutine(true, url, form, WholeFinish(std::move(successCallback), std::move(failCallback))));
}

// Nothing is sent until the caller starts or awaits the returned routine; dropping it unstarted
// calls neither delegate.
engine::Routine HttpRequest::CreateGetRequestCoroutine(std::string url, HttpSuccessCallback successCallback,
                                                       HttpFailCallback failCallback) {
  return RequestRoutine(false, std::move(url), {}, BytesFinish(std::move(successCallback), std::move(failCallback)));
}

engine::Routine HttpRequest::CreatePosRequestCoroutine(std::string url, engine::WebForm form,
                                                       HttpSuccessCallback successCallback,
                                                       HttpFailCallback failCallback) {
  return RequestRoutine(true, std::move(url), std::move(form),
                        BytesFinish(std::move(successCallback), std::move(failCallback)));
}

void HttpRequest::OpenUrlOnDefaultBrowser(const std::string& url) {
  if (!IsWebUrl(url)) {
    engine::Log::Warning("HttpRequest.OpenUrlOnDefaultBrowser: only http and https URLs are opened; refused");
    return;
  }
  // Local copies, because argv needs writable char pointers. No shell is involved: the URL arrives
  // as one argument, and characters such as & or ; in it have no special meaning.
  std::string program = BrowserOpener;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    // posix_spawnp returns the error number instead of setting errno, hence strerror(rc).
    engine::Log::Warning("HttpRequest.OpenUrlOnDefaultBrowser: cannot start {}: {}", program, std::strerror(rc));
    return;
  }
  // The opener may take its time; the frame must not wait for it, and it must not stay a
  // zombie either.
  std::thread([pid] {
    int status = 0;
    // A signal may interrupt the wait, so EINTR retries; any other result ends the thread. The
    // exit status is not looked at.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// The digest covers "channel=C&time=T" followed directly by the secret, with no separator. The URL
// repeats the two parts in the same order and adds the digest as the ticket; the secret itself
// does not appear in it.
std::string HttpRequest::SignServerInfoUrl(const std::string& rootUrl, const std::string& channel,
                                           std::int32_t timeStamp, std::string_view secretKey) {
  const std::string channelPart = "channel=" + channel;
  const std::string timePart = "time=" + std::to_string(timeStamp);
  std::string digestInput = channelPart;
  digestInput += '&';
  digestInput += timePart;
  digestInput += secretKey;
  const std::string ticketPart = "ticket=" + GameTool::GetMD5(std::string_view(digestInput));
  return fmt::format("{}?{}&{}&{}", rootUrl, channelPart, timePart, ticketPart);
}

std::optional<std::string> HttpRequest::CreateServerInfoUrl() {
  const std::string channel = GameConfig::GetClientConfig(std::string(GameConstants::DitchIdKey), "");
  std::string rootUrl;
  try {
    rootUrl = GameConfig::GetRootUrl();
  } catch (const ConfigFormatError& e) {
    engine::Log::Error("GetServerInfo: the root URL cannot be formed: {}", e.what());
    // Left empty, so that a malformed configuration ends in the same nullopt as a missing root URL
    // below. Other exception types pass through to the caller.
    rootUrl.clear();
  }
  if (channel.empty() || rootUrl.empty()) {
    engine::Log::Error("GetServerInfo Error: DitchID Or RootUrl is Null!");
    return std::nullopt;
  }
  return SignServerInfoUrl(rootUrl, channel, GameTool::GetTimeStamp(), GameConfig::HttpSecretKey);
}

std::string HttpRequest::DecodeUtf8(const std::vector<std::uint8_t>& data) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(data.size());
  const std::size_t n = data.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t b = data[i];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // The length of the sequence and the range its second byte must fall in; anything
    // else is ill-formed, and its longest valid-looking start becomes one U+FFFD.
    std::size_t len = 0;
    // The narrowed ranges exclude overlong forms (after E0 and F0), surrogates (after ED) and code
    // points above U+10FFFF (after F4). Stray continuation bytes, C0, C1 and F5 to FF leave len at
    // 0.
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    }
    if (len == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    // k counts the bytes accepted so far and starts at 1 for the lead byte, so the loop always
    // advances. Input that ends inside a sequence stops with k < len and gives one replacement.
    std::size_t k = 1;
    for (; k < len && i + k < n; ++k) {
      const std::uint8_t c = data[i + k];
      if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) break;
    }
    if (k == len) {
      out.append(reinterpret_cast<const char*>(data.data() + i), len);
    } else {
      out += kReplacement;
    }
    // Skips only the accepted bytes, so the one that broke the sequence is decoded afresh: E2 82
    // 41 stops at k = 2, gives one U+FFFD, and 41 then comes out as "A".
    i += k;
  }
  return out;
}

// Keeps slashes as separators and turns backslashes into them: "a b\c" becomes "a%20b/c". The path
// must not be escaped already, since "%" itself becomes "%25"; "?" and "#" are escaped too, so a
// query cannot be passed through here.
std::string HttpRequest::EscapeUrlPath(std::string_view relativePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(relativePath.size() + relativePath.size() / 4);
  for (const char ch : relativePath) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved || c == '/') {
      out.push_back(ch);
    } else if (c == '\\') {
      out.push_back('/');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace client
