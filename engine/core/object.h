#pragma once
// Every engine object (game objects and components) has a slot in one process-wide table. A
// reference is the slot and the generation it was made for: once the object is destroyed the
// slot's generation moves on and every reference to it reads empty.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

struct Handle {
  uint32_t slot = 0;
  uint32_t gen = 0;  // 0: no object
  bool operator==(const Handle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  // Destroy has been called; the object goes away at the end of the frame.
  bool destroying() const { return destroying_; }

 private:
  friend class World;
  friend void Destroy(Object*, float);
  Handle handle_;
  bool destroying_ = false;
};

class Object;
void Destroy(Object* obj, float delay);

namespace detail {
Object* Resolve(Handle h);
}

// Thrown when a script uses an empty reference; hooks catch it and log it.
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : h_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const {
    Object* o = detail::Resolve(h_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const {
    T* p = get();
    if (!p) throw NullReferenceError("empty reference used");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(const T* p) const { return get() == p; }
  Handle handle() const { return h_; }
  void reset() { h_ = {}; }

 private:
  Handle h_;
};

// Checks a raw pointer obtained this frame before use; throws like an empty reference.
template <class T>
T* Require(T* p, const char* what = "object") {
  if (!p) throw NullReferenceError(std::string("missing ") + what);
  return p;
}

}  // namespace engine
