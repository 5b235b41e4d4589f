// Test support: an environment variable set (or removed) for the life of
// an object, for the programs a test starts and the code it calls.
#ifndef TARVOSE_TESTING_SCOPED_VARIABLE_H_
#define TARVOSE_TESTING_SCOPED_VARIABLE_H_

#include <cstdlib>
#include <optional>
#include <string>

namespace tarvo::testing {

class ScopedVariable {
 public:
  // Sets `name` to `value`, or removes it when `value` is none.
  ScopedVariable(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(old_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
#endif
  }

  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_SCOPED_VARIABLE_H_
