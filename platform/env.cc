#include "platform/env.h"

#include "platform/io_error.h"

namespace tarvo {

std::string ExecutableFolder(Env& env) {
  std::string path = env.ExecutablePath();
#ifdef _WIN32
  return path.substr(0, path.find_last_of("\\/") + 1);
#else
  return path.substr(0, path.rfind('/') + 1);
#endif
}

void ReadExactly(File& file, char* data, std::size_t n) {
  if (file.Read(data, n) != n) {
    throw IoError("read", file.path(), "read beyond end of file");
  }
}

void WriteAll(File& file, const char* data, std::size_t n) {
  if (file.Write(data, n) != n) {
    throw IoError("write", file.path(), "disk full (fewer bytes stored than written)");
  }
}

}  // namespace tarvo
