// The update manager's per-file finish listener. It sits at the bottom so that the asset
// system's download service (assets/DownloadService.h) takes listeners without the update
// manager's headers.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace client {

// A per-file finish listener: (bundlePath, url, isSuccess). It is a std::function with an
// identity, so that RemoveFileFinishCallback can take out a listener equal to an added one:
//   - made from an object and a member function, it equals every listener made from the
//     same object and the same member function (the asset system's download operation
//     removes itself this way);
//   - made from any other callable, it equals its own copies only.
class FileFinishDelegate
    : public std::function<void(const std::string& bundlePath, const std::string& url, bool isSuccess)> {
 public:
  using Function = std::function<void(const std::string& bundlePath, const std::string& url, bool isSuccess)>;

  FileFinishDelegate() = default;

  template <class T>
  FileFinishDelegate(T* target, void (T::*method)(const std::string&, const std::string&, bool))
      : Function([target, method](const std::string& b, const std::string& u, bool s) { (target->*method)(b, u, s); }),
        _target(target),
        _type(typeid(T)) {
    static_assert(sizeof(method) <= sizeof(_method));
    std::memcpy(_method.data(), &method, sizeof(method));
  }

  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, FileFinishDelegate> && std::is_constructible_v<Function, F>)
      FileFinishDelegate(F&& f)
      : Function(std::forward<F>(f)), _token(std::make_shared<char>()) {}

  friend bool operator==(const FileFinishDelegate& a, const FileFinishDelegate& b) {
    if (a._token || b._token) return a._token == b._token;
    return a._target != nullptr && a._target == b._target && a._type == b._type && a._method == b._method;
  }

 private:
  const void* _target = nullptr;
  std::type_index _type = typeid(void);
  std::array<unsigned char, 2 * sizeof(void*)> _method{};
  std::shared_ptr<char> _token;  // shared by the copies of a callable-made listener
};

}  // namespace client
