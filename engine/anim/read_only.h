#pragma once
// A reflected value that scripts and the scenario runner may read but a content file may not set:
// loading one is an error naming the field, copying one (Instantiate) does nothing.
#include "engine/core/reflect.h"

namespace engine {

template <class T>
struct ReadOnly {
  T value{};
};

template <class T>
struct FieldCodec<ReadOnly<T>> {
  static Value Get(const ReadOnly<T>& v) { return FieldCodec<T>::Get(v.value); }
  static void Load(ReadOnly<T>&, const nlohmann::json&, LoadContext&) {
    throw ContentError("read-only: it is worked out at run time");
  }
  static void Copy(ReadOnly<T>&, const ReadOnly<T>&, const CloneMap&) {}
};

}  // namespace engine
