// The one error type of every file-system operation.
#ifndef TARVOSE_PLATFORM_IO_ERROR_H_
#define TARVOSE_PLATFORM_IO_ERROR_H_

#include <stdexcept>
#include <string>

namespace tarvo {

// An input/output failure: which operation, on which path, and what the
// system (or our own check) said about it. what() gives all three.
class IoError : public std::runtime_error {
 public:
  IoError(std::string operation, std::string path, std::string message);

  const std::string& operation() const { return operation_; }
  const std::string& path() const { return path_; }
  const std::string& message() const { return message_; }

 private:
  std::string operation_;
  std::string path_;
  std::string message_;
};

// Throws an IoError for `operation` on `path` with the text of errno `err`.
[[noreturn]] void ThrowSystemError(const std::string& operation, const std::string& path, int err);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_IO_ERROR_H_
