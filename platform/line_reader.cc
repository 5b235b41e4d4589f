#include "platform/line_reader.h"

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
  int c = Get();
  if (c < 0) return false;
  while (c >= 0 && c != '\r' && c != '\n') {
    line->push_back(static_cast<char>(c));
    c = Get();
  }
  if (c == '\r' && Peek() == '\n') Get();
  return true;
}

void LineReader::Close() { file_->Close(); }

}  // namespace tarvo
