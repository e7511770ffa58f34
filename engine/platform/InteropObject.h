#pragma once
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/InteropValue.h"

namespace engine {

// An object on the far side of the interop boundary, called by method name as a phone engine calls a foreign
// object. Subclasses define their methods in their constructor; the table is read-only afterwards, so Call is
// safe from any thread as far as the object itself is (the methods guard their own state).
class InteropObject {
 public:
  using Method = std::function<InteropValue(InteropArgs args)>;

  explicit InteropObject(std::string className) : className(std::move(className)) {}
  virtual ~InteropObject() = default;
  InteropObject(const InteropObject&) = delete;
  InteropObject& operator=(const InteropObject&) = delete;

  const std::string& ClassName() const { return className; }
  bool HasMethod(std::string_view name) const;

  // Calls the method. An unknown method or a wrong argument count throws InteropException; an error raised by
  // the method reaches the caller as InteropException (an InteropException passes unchanged), the way a foreign
  // exception surfaces on the other side.
  InteropValue Call(std::string_view method, std::initializer_list<InteropValue> args = {});
  InteropValue Call(std::string_view method, const std::vector<InteropValue>& args);

 protected:
  // `arity` is the exact number of arguments the method takes.
  void Define(std::string name, int arity, Method method);

 private:
  struct Entry {
    int arity = 0;
    Method method;
  };
  InteropValue Invoke(std::string_view name, InteropArgs args);

  std::string className;
  std::map<std::string, Entry, std::less<>> methods;
};

}  // namespace engine
