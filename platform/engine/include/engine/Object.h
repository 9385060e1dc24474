// The base of every engine object: scene objects, components, textures, bundles...
//
// Objects are owned through std::shared_ptr. Destroying one does not free it: it turns
// IsAlive() false, so whoever still holds it sees a dead object, never freed memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  explicit Object(std::string name = {});
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& GetName() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  bool IsAlive() const { return _alive; }
  // A number unique to the object within the process, never reused.
  std::uint64_t GetInstanceID() const { return _instanceId; }

  // The class name as the scripts and logs see it.
  virtual const char* TypeName() const { return "Object"; }

 protected:
  // Called once when the object is destroyed, before IsAlive() turns false.
  virtual void OnObjectDestroyed() {}

 private:
  friend class Engine;
  friend class GameObject;
  void MarkDestroyed();

  std::string _name;
  std::uint64_t _instanceId;
  bool _alive = true;
};

using ObjectPtr = std::shared_ptr<Object>;

// True for a non-null, still alive object.
inline bool IsAlive(const Object* o) { return o != nullptr && o->IsAlive(); }
inline bool IsAlive(const std::shared_ptr<Object>& o) { return o && o->IsAlive(); }

}  // namespace engine
