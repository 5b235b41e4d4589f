// The process's environment variables, for the few settings the programs
// take from there (the user's folders).
#ifndef TARVOSE_PLATFORM_ENVIRONMENT_H_
#define TARVOSE_PLATFORM_ENVIRONMENT_H_

#include <string>

namespace tarvo {

// The value of the variable `name`; empty when it is not set.
std::string EnvironmentVariable(const char* name);

// The user's home folder: $HOME when it is an absolute path, else the one
// the system's user database gives; empty when neither knows one.
std::string HomeFolder();

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_ENVIRONMENT_H_
