#include "platform/environment.h"

#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace tarvo {

std::string EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFolder() {
  std::string home = EnvironmentVariable("HOME");
  if (home.starts_with("/")) return home;
#ifndef _WIN32
  if (const passwd* entry = ::getpwuid(::getuid())) {
    if (entry->pw_dir != nullptr && entry->pw_dir[0] == '/') return entry->pw_dir;
  }
#endif
  return std::string();
}

}  // namespace tarvo
