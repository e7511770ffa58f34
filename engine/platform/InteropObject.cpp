/*
 * Dispatches calls by method name through a table that Define fills. Both Call overloads view
 * their arguments as one span and go through Invoke, which checks name and count before running
 * the method and turns standard exceptions into InteropException.
 */
#include "engine/platform/InteropObject.h"

#include <exception>

#include "engine/platform/InteropException.h"

namespace engine {

bool InteropObject::HasMethod(std::string_view name) const { return methods.find(name) != methods.end(); }

void InteropObject::Define(std::string name, int arity, Method method) {
  // Defining a name again replaces the earlier entry, so a subclass can override a method of its
  // base this way.
  methods[std::move(name)] = Entry{arity, std::move(method)};
}

InteropValue InteropObject::Call(std::string_view method, std::initializer_list<InteropValue> args) {
  // The span does not own the arguments: a method that needs one after it returns must copy it.
  return Invoke(method, InteropArgs(args.begin(), args.size()));
}

InteropValue InteropObject::Call(std::string_view method, const std::vector<InteropValue>& args) {
  return Invoke(method, InteropArgs(args));
}

InteropValue InteropObject::Invoke(std::string_view name, InteropArgs args) {
  const auto found = methods.find(name);
  const std::string where = className + "." + std::string(name);
  if (found == methods.end()) throw InteropException("no such method: " + where);
  if (static_cast<int>(args.size()) != found->second.arity) {
    throw InteropException("wrong argument count for " + where + ": expected " +
                           std::to_string(found->second.arity) + ", got " + std::to_string(args.size()));
  }
  try {
    return found->second.method(args);
  } catch (const InteropException&) {
    // Caught ahead of std::exception, its base, so that its own cause is not lost by wrapping it
    // again.
    throw;
  } catch (const std::exception& error) {
    // Keep the message on top, as the caller reports it; a nested cause stays readable underneath.
    std::string cause;
    try {
      // Does nothing when the error carries no nested one, and cause stays empty.
      std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
      cause = inner.what();
    } catch (...) {
      cause = "unknown error";
    }
    throw InteropException(error.what(), cause);
  } catch (...) {
    throw InteropException("unknown error in " + where);
  }
}

}  // namespace engine
