// The wizard's command line: an optional map (wildcards allowed) and an
// optional "/DEBUG" as first or second argument.
#ifndef TARVOSE_WIZARD_COMMAND_LINE_H_
#define TARVOSE_WIZARD_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"

namespace tarvo {

// The answer to "--help" or "-h" (the usage) and to "--version" (the
// program's name and version), which the program prints before it opens
// any window; none for any other command line.
std::optional<std::string> InfoText(const std::vector<std::string>& arguments);

// "/DEBUG" in any letter case as the first or the second argument.
bool DebugRequested(const std::vector<std::string>& arguments);

// The map that `argument` names: the first file (not a folder, not hidden)
// that it matches, as the folder part of the argument followed by the name
// as stored on disk, when that has the extension ".bsp" in any case. A
// relative argument is taken in `current_folder` (ending with "/"), so the
// map keeps naming the same file for programs started in other folders.
std::optional<std::string> CommandLineMap(Env& env, const std::string& argument,
                                          const std::string& current_folder);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_COMMAND_LINE_H_
