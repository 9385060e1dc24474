// The base of every manager: one instance, created on first use and never destroyed.
//
// No lock is taken: managers are created and used on the main thread only. The instance
// lives until the process ends, so nothing that outlives a frame (a native callback, a
// downloader thread finishing late) can reach a freed manager.
#pragma once

namespace client {

template <class T>
class Singleton {
 public:
  static T& Instance() {
    if (_instance == nullptr) _instance = new T();
    return *_instance;
  }
  // The form the scripts use.
  static T& GetInstance() { return Instance(); }

 protected:
  Singleton() = default;
  ~Singleton() = default;

 private:
  static inline T* _instance = nullptr;
};

}  // namespace client
