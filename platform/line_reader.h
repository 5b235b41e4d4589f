// Reads a text file line by line.
#ifndef TARVOSE_PLATFORM_LINE_READER_H_
#define TARVOSE_PLATFORM_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace tarvo {

// The most a text file (definitions, library, settings, a mod's
// description) and one of its lines may hold: far more than any real one,
// little enough that reading never exhausts the memory.
constexpr std::int64_t kMaxTextFileBytes = std::int64_t{64} << 20;
constexpr std::size_t kMaxLineBytes = std::size_t{4} << 20;

// A carriage return, a line feed, or the pair of them ends a line; the
// character 26 ends the text. A last line without a line end still counts.
// Only regular files are read (Env::Open). A file larger than
// kMaxTextFileBytes, or a line longer than kMaxLineBytes, is an IoError
// naming the file.
class LineReader {
 public:
  LineReader(Env& env, const std::string& path);
  ~LineReader();

  // Puts the next line (without its line end) into `line`; false at the end.
  bool Next(std::string* line);
  // Points `line` at the next line (without its line end), in the reader's
  // buffer: valid until the next call. Nothing is copied when the line lies
  // within one block of the file, as nearly every line does.
  bool Next(std::string_view* line);
  // Points `lines` at the next whole lines in the reader's buffer, each
  // with its line end, the last line of the text without one where it has
  // none: valid until the next call. A carriage return and the line feed
  // after it may come in two calls. False at the end of the text, and at a
  // line longer than kMaxLineBytes: LongLine() then tells (Next reports it
  // with its number). A reader is read by Next or by NextLines, not both.
  bool NextLines(std::string_view* lines);
  bool LongLine() const { return long_line_; }
  // The size of the file when it was opened.
  std::int64_t FileSize() const { return file_size_; }
  // Closes the file, reporting a failure.
  void Close();

 private:
  // Moves the bytes not yet read to the start of the buffer and reads more
  // behind them; false when no byte came (the end of the text).
  bool Fill();

  std::unique_ptr<File> file_;
  std::int64_t file_size_ = 0;
  std::int64_t read_ = 0;  // bytes read from the file so far
  std::size_t line_number_ = 0;
  std::string buffer_;
  std::size_t pos_ = 0;  // the bytes of buffer_ from pos_ to end_ are not read yet
  std::size_t end_ = 0;
  bool ended_ = false;
  // The last line ended with a carriage return: a line feed right after it
  // belongs to that line end.
  bool skip_line_feed_ = false;
  bool long_line_ = false;
};

// The whole of a text file, for readers that keep views of its lines: the
// bytes before the first character 26. Only regular files are read; a file
// larger than kMaxTextFileBytes is an IoError naming it, as with LineReader.
std::string ReadWholeText(Env& env, const std::string& path);

// The lines of a text that the caller holds (ReadWholeText), by the rules
// of LineReader, each a view into that text: nothing is copied. A line
// longer than kMaxLineBytes is an IoError naming `path` when it is reached.
class TextLines {
 public:
  // `text` and `path` must outlive the lines.
  TextLines(std::string_view text, std::string_view path);

  // Points `line` at the next line (without its line end); false at the end.
  bool Next(std::string_view* line);
  // How far into the text the lines read so far reach.
  std::size_t Offset() const { return pos_ < text_.size() ? pos_ : text_.size(); }

 private:
  std::string_view text_;
  std::string_view path_;
  std::size_t pos_ = 0;
  std::size_t line_number_ = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_LINE_READER_H_
