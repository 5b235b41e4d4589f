#include "platform/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

[[noreturn]] void ThrowLongLine(const std::string& path, std::size_t line_number) {
  throw IoError("read", path,
                "line " + std::to_string(line_number) + " is longer than " +
                    std::to_string(kMaxLineBytes >> 20) +
                    " MiB, more than a line of a text file may hold");
}
}  // namespace

LineReader::LineReader(Env& env, const std::string& path) : file_(env.Open(path, OpenMode::kRead)) {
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
    if (line->size() > kMaxLineBytes) ThrowLongLine(file_->path(), line_number_);
    pos_ += static_cast<std::size_t>(stop - begin);
    if (stop != end) break;
    if (Peek() < 0) return true;
  }
  int c = Get();
  if (c == '\r' && Peek() == '\n') Get();
  return true;
}

void LineReader::Close() { file_->Close(); }

std::string ReadWholeText(Env& env, const std::string& path) {
  std::unique_ptr<File> file = env.Open(path, OpenMode::kRead);
  const std::int64_t size = file->Size();
  if (size > kMaxTextFileBytes) ThrowTooLarge(file->path());
  // The file may grow while it is read: one block more than its size
  // shows whether it did, and reading goes on to its end or the limit.
  std::string text(static_cast<std::size_t>(size) + kBlock, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) {
      text.resize(
          std::min<std::size_t>(text.size() * 2, static_cast<std::size_t>(kMaxTextFileBytes) + 1));
    }
    const std::size_t n = file->Read(text.data() + filled, text.size() - filled);
    filled += n;
    if (filled > static_cast<std::size_t>(kMaxTextFileBytes)) ThrowTooLarge(file->path());
    if (n == 0) break;
  }
  file->Close();
  const std::size_t end = std::string_view(text.data(), filled).find(static_cast<char>(kEndOfText));
  text.resize(end == std::string_view::npos ? filled : end);
  return text;
}

namespace {

// The first carriage return or line feed of `text` at or after `from`; its
// size when there is none. Eight bytes are looked at in a few steps at
// once: lines are short, and a search for each kind of line end would cost
// two calls a line.
std::size_t LineEndFrom(std::string_view text, std::size_t from) {
  static_assert(std::endian::native == std::endian::little,
                "the first byte of a word is its lowest");
  constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = from;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    // The high bit of the bytes below 14: of every such byte, and maybe of
    // a 14 right above one, each looked at.
    std::uint64_t low = (word - 14 * kEveryByte) & ~word & kHighBits;
    for (; low != 0; low &= low - 1) {
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(low)) / 8;
      if (p[at] == '\r' || p[at] == '\n') return at;
    }
  }
  for (; i < n; ++i) {
    if (p[i] == '\r' || p[i] == '\n') return i;
  }
  return n;
}

}  // namespace

TextLines::TextLines(std::string_view text, std::string path)
    : text_(text), path_(std::move(path)) {}

bool TextLines::Next(std::string_view* line) {
  if (pos_ >= text_.size()) return false;
  ++line_number_;
  const std::size_t stop = LineEndFrom(text_, pos_);
  if (stop - pos_ > kMaxLineBytes) ThrowLongLine(path_, line_number_);
  *line = text_.substr(pos_, stop - pos_);
  pos_ = stop + 1;
  // CR LF ends one line.
  if (stop < text_.size() && text_[stop] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') {
    ++pos_;
  }
  return true;
}

}  // namespace tarvo
