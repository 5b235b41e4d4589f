// Reads a shell script that starts a game engine (such as the wrappers that
// distributions put in /usr/games) as text, to learn which engine it runs
// and the "+set" settings it hands to it. The script is never run.
//
// The reader knows as much of the shell as wrappers use: variable
// assignments (also with "export"), "$NAME", "${NAME}", "${NAME:-word}" and
// "${NAME-word}", single and double quotes, backslashes, comments, line
// continuations, "cd" and "exec". Variables the script does not set are
// taken from `variables` (the caller's HOME, for example) or are empty, as
// are the positional parameters and every command substitution.
#ifndef TARVOSE_GAME_WRAPPER_SCRIPT_H_
#define TARVOSE_GAME_WRAPPER_SCRIPT_H_

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo {

// The longest word a script may make (an assignment with its name), the bytes of all
// its variables together, and how many expansions ("$NAME", "${...}",
// command substitutions) one reading of it may do. Wrappers stay far
// below; a script beyond any of them is not understood.
inline constexpr std::size_t kMaxWrapperValueBytes = 64 * 1024;
inline constexpr std::size_t kMaxWrapperVariableBytes = 1024 * 1024;
inline constexpr std::size_t kMaxWrapperExpansions = 10000;

struct WrapperScript {
  // False when the script went beyond the limits above: nothing else of
  // the result holds (no engine, no settings).
  bool understood = true;
  // The engine the script starts, as the script writes it once expanded
  // (absolute, or relative to `folder`); empty when it starts none.
  std::string engine;
  // The folder a relative engine path is taken from: the last "cd" before
  // the engine's command, else empty (the script's own folder).
  std::string folder;
  // Every "+set"/"+seta" name and value on the engine's command, in order.
  std::vector<std::pair<std::string, std::string>> settings;

  // The value the engine ends up with for `name` (the last one; names
  // compared without regard to ASCII case); empty when it is not set.
  std::string Setting(std::string_view name) const;
};

// The engine command of `text`: the first "exec" command that names an
// engine (a game or a dedicated server, by its file name), else the first
// command that starts with one. A script beyond the limits is not
// understood, however far it came.
WrapperScript ReadWrapperScript(std::string_view text,
                                const std::map<std::string, std::string>& variables);

}  // namespace tarvo

#endif  // TARVOSE_GAME_WRAPPER_SCRIPT_H_
