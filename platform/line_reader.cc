#include "platform/line_reader.h"

#include <algorithm>

#include "platform/io_error.h"

namespace tarvo {
namespace {
constexpr std::size_t kBlock = 16384;
constexpr int kEndOfText = 26;

[[noreturn]] void ThrowTooLarge(const std::string& path) {
  throw IoError("read", path,
                "the file is larger than " + std::to_string(kMaxTextFileBytes >> 20) +
                    " MiB, more than a text file of this kind may hold");
}
}  // namespace

LineReader::LineReader(Env& env, const std::string& path)
    : file_(env.Open(path, OpenMode::kRead)) {
  if (file_->Size() > kMaxTextFileBytes) ThrowTooLarge(file_->path());
}

LineReader::~LineReader() = default;

int LineReader::Peek() {
  if (ended_) return -1;
  if (pos_ == buffer_.size()) {
    buffer_.resize(kBlock);
    buffer_.resize(file_->Read(buffer_.data(), kBlock));
    pos_ = 0;
    // The file may grow while it is read.
    read_ += static_cast<std::int64_t>(buffer_.size());
    if (read_ > kMaxTextFileBytes) ThrowTooLarge(file_->path());
    if (buffer_.empty()) {
      ended_ = true;
      return -1;
    }
  }
  int c = static_cast<unsigned char>(buffer_[pos_]);
  if (c == kEndOfText) {
    ended_ = true;
    return -1;
  }
  return c;
}

int LineReader::Get() {
  int c = Peek();
  if (c >= 0) ++pos_;
  return c;
}

bool LineReader::Next(std::string* line) {
  line->clear();
  if (Peek() < 0) return false;
  ++line_number_;
  // The bytes up to the line end (or the end of the text) are taken a
  // buffer at a time.
  for (;;) {
    const char* begin = buffer_.data() + pos_;
    const char* end = buffer_.data() + buffer_.size();
    const char* stop = std::find_if(begin, end, [](char c) {
      return c == '\r' || c == '\n' || c == static_cast<char>(kEndOfText);
    });
    line->append(begin, stop);
    if (line->size() > kMaxLineBytes) {
      throw IoError("read", file_->path(),
                    "line " + std::to_string(line_number_) + " is longer than " +
                        std::to_string(kMaxLineBytes >> 20) +
                        " MiB, more than a line of a text file may hold");
    }
    pos_ += static_cast<std::size_t>(stop - begin);
    if (stop != end) break;
    if (Peek() < 0) return true;
  }
  int c = Get();
  if (c == '\r' && Peek() == '\n') Get();
  return true;
}

void LineReader::Close() { file_->Close(); }

}  // namespace tarvo
