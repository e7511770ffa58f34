#include "engine/audio/AlsaMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetHandler = int (*)(Handler);

}  // namespace

void AlsaMessages::RouteToLog() {
  // Loaded by name at run time, as SDL loads it: a machine without it simply has nothing to route. The handle
  // stays open, since the library may report at any moment while SDL holds it.
  static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!library) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(&Forward);
}

void AlsaMessages::Forward(const char*, int, const char*, int, const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format ? format : "", arguments);
  va_end(arguments);
  if (length <= 0) return;
  Log::Info(std::string("[Audio] ALSA: ") + text);
}

}  // namespace engine
