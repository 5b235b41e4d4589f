// Reads a text file line by line.
#ifndef TARVOSE_PLATFORM_LINE_READER_H_
#define TARVOSE_PLATFORM_LINE_READER_H_

#include <memory>
#include <string>

#include "platform/env.h"

namespace tarvo {

// A carriage return, a line feed, or the pair of them ends a line; the
// character 26 ends the text. A last line without a line end still counts.
class LineReader {
 public:
  LineReader(Env& env, const std::string& path);
  ~LineReader();

  // Puts the next line (without its line end) into `line`; false at the end.
  bool Next(std::string* line);
  // Closes the file, reporting a failure.
  void Close();

 private:
  // The next byte, or -1 at the end of the text.
  int Get();
  int Peek();

  std::unique_ptr<File> file_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_LINE_READER_H_
