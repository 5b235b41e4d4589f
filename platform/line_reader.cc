#include "platform/line_reader.h"

#include <algorithm>

namespace tarvo {
namespace {
constexpr std::size_t kBlock = 16384;
constexpr int kEndOfText = 26;
}  // namespace

LineReader::LineReader(Env& env, const std::string& path)
    : file_(env.Open(path, OpenMode::kRead)) {}

LineReader::~LineReader() = default;

int LineReader::Peek() {
  if (ended_) return -1;
  if (pos_ == buffer_.size()) {
    buffer_.resize(kBlock);
    buffer_.resize(file_->Read(buffer_.data(), kBlock));
    pos_ = 0;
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
  // The bytes up to the line end (or the end of the text) are taken a
  // buffer at a time.
  for (;;) {
    const char* begin = buffer_.data() + pos_;
    const char* end = buffer_.data() + buffer_.size();
    const char* stop = std::find_if(begin, end, [](char c) {
      return c == '\r' || c == '\n' || c == static_cast<char>(kEndOfText);
    });
    line->append(begin, stop);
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
