// HttpRequest: the one way the framework and the scripts make plain HTTP requests.
//
// A GET of a URL or a POST of a form runs as a frame routine on the engine's web requests
// (platform/engine); its outcome reaches exactly one of two delegates, on the main thread,
// and the request is disposed of afterwards in every case. Nothing is added to the
// request: no header, no retry, no time-out beyond the engine's own. Callers that need
// more build it into the URL (the signed server-information query) or around the call
// (the update manager's three attempts).
//
// "Create..." forms start their routine on the entry component (AppInterface) and return
// at once; the "...Coroutine" forms return the routine unstarted, for a caller that runs
// it inside its own routine and waits for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/WebRequest.h"

namespace client {

class HttpRequest {
 public:
  using HttpSuccessCallback = std::function<void(const std::vector<std::uint8_t>& data)>;
  using HttpFailCallback = std::function<void(const std::string& msg)>;
  // A text for a Lua function: the body as UTF-8 (bad sequences become U+FFFD) on
  // success, the error text on failure.
  using HttpLuaCallback = std::function<void(const std::string& data)>;
  // The finished request itself, for callers that read more than the body.
  using HttpCallback = std::function<void(const engine::WebRequestPtr& www)>;

  static void CreateGetRequest(const std::string& url, HttpSuccessCallback successCallback,
                               HttpFailCallback failCallback);
  // The Lua-facing form (exported to the scripts); the two delegates differ from the form
  // above in taking text, which also tells the overloads apart.
  static void CreateGetRequest(const std::string& url, HttpLuaCallback successCallback,
                               HttpLuaCallback failCallback);
  // The Lua-facing form (exported to the scripts).
  static void CreatePostRequest(const std::string& url, const engine::WebForm& form, HttpLuaCallback successCallback,
                                HttpFailCallback failCallback);
  static void CreatePostRequest(const std::string& url, const engine::WebForm& form,
                                HttpSuccessCallback successCallback, HttpFailCallback failCallback);
  static void CreateWWWGetRequest(const std::string& url, HttpCallback successCallback, HttpCallback failCallback);
  static void CreateWWWPostRequest(const std::string& url, const engine::WebForm& form, HttpCallback successCallback,
                                   HttpCallback failCallback);

  // Unstarted routines with the behaviour of the forms above; nothing is sent until the
  // caller runs them.
  static engine::Routine CreateGetRequestCoroutine(std::string url, HttpSuccessCallback successCallback,
                                                   HttpFailCallback failCallback);
  static engine::Routine CreatePosRequestCoroutine(std::string url, engine::WebForm form,
                                                   HttpSuccessCallback successCallback, HttpFailCallback failCallback);

  // Opens an http or https URL with the desktop's opener (BrowserOpener, "xdg-open" by
  // default), started directly with the URL as its one argument: no shell sees the text.
  // Any other URL (file:, javascript:, a bare path, a text with control characters) is
  // refused with a warning. Returns at once; the opener is reaped on a thread of its own.
  static void OpenUrlOnDefaultBrowser(const std::string& url);
  // The opener program, a setting (a name looked up in PATH, or a path).
  static inline std::string BrowserOpener = "xdg-open";

  // The signed query of the server-information request:
  //   root?channel=C&time=T&ticket=MD5("channel=C&time=T" + key)
  // The key sits right after the time digits, with no separator, and travels only inside
  // the digest. Reads the channel ("DitchId" of the client configuration), the root URL
  // (GameConfig::GetRootUrl) and the time stamp; none, after the error line
  // "GetServerInfo Error: DitchID Or RootUrl is Null!", when either is empty (a root URL
  // whose entries do not decipher logs its format error and counts as empty).
  static std::optional<std::string> CreateServerInfoUrl();
  // The same from given parts, for the tools and the tests.
  static std::string SignServerInfoUrl(const std::string& rootUrl, const std::string& channel, std::int32_t timeStamp,
                                       std::string_view secretKey);

  // The body as UTF-8 text, each ill-formed sequence replaced by U+FFFD.
  static std::string DecodeUtf8(const std::vector<std::uint8_t>& data);

  // A relative file path made fit to follow a base URL: each segment percent-encoded
  // (letters, digits and "-._~" kept, every other byte of its UTF-8 text as %XX), "/"
  // kept between segments, and a backslash taken as a separator too, as file lists do.
  // So "a b/#1%.ab" becomes "a%20b/%231%25.ab".
  static std::string EscapeUrlPath(std::string_view relativePath);
};

}  // namespace client
