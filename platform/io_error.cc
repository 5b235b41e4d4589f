#include "platform/io_error.h"

#include <cstring>

namespace tarvo {

IoError::IoError(std::string operation, std::string path, std::string message)
    : std::runtime_error(operation + " '" + path + "': " + message),
      operation_(std::move(operation)),
      path_(std::move(path)),
      message_(std::move(message)) {}

void ThrowSystemError(const std::string& operation, const std::string& path, int err) {
  throw IoError(operation, path, std::strerror(err));
}

}  // namespace tarvo
