// Long paths cut down for the one-line status bar.
#ifndef TARVOSE_WIZARD_SHORTENED_PATH_H_
#define TARVOSE_WIZARD_SHORTENED_PATH_H_

#include <string>
#include <string_view>

namespace tarvo {

// A path of at most 18 characters comes back whole. A longer one keeps its
// first 3 characters, "...", and its last 18, of which everything before
// the first folder separator ("\" or "/") among them is dropped:
// 'C:\Games\Quake III Arena\quake4.exe' gives 'C:\...\quake4.exe'.
std::string ShortenedPath(std::string_view path);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_SHORTENED_PATH_H_
