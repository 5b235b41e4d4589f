// Writes text files: every line ends with a carriage return and a line feed.
#ifndef TARVOSE_PLATFORM_TEXT_FILE_H_
#define TARVOSE_PLATFORM_TEXT_FILE_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace tarvo {

// Replaces the content of the file `path` (the file behind its links) by
// the lines, each ended by CR LF, through a FileReplacement: a failure part
// way leaves the old file as it was.
void WriteTextFile(Env& env, const std::string& path, const std::vector<std::string>& lines);

// The same file text built a line at a time from pieces, for writers of
// many lines that need not make a string of each.
class TextFileText {
 public:
  void Reserve(std::size_t bytes) { text_.reserve(bytes); }
  // Appends one line made of the pieces, then CR LF.
  void AddLine(std::initializer_list<std::string_view> pieces);
  // Replaces the content of the file `path` as WriteTextFile does.
  void WriteTo(Env& env, const std::string& path) const;

 private:
  std::string text_;
};

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_TEXT_FILE_H_
