#include "platform/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/io_error.h"

namespace tarvo {
namespace {
// What a LineReader reads at a time: a library's lines are found in a
// block that stays in the processor's nearer caches.
constexpr std::size_t kBlock = 1 << 16;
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

// The size of the longest line of `text` (whole lines), line ends left out.
std::size_t LongestLine(std::string_view text) {
  std::size_t longest = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t stop = LineEndFrom(text, at);
    longest = std::max(longest, stop - at);
    at = stop + 1;
  }
  return longest;
}

}  // namespace

LineReader::LineReader(Env& env, const std::string& path)
    : file_(env.Open(path, OpenMode::kRead)), file_size_(file_->Size()) {
  if (file_size_ > kMaxTextFileBytes) ThrowTooLarge(file_->path());
}

LineReader::~LineReader() = default;

bool LineReader::Fill() {
  if (ended_) return false;
  const std::size_t unread = end_ - pos_;
  if (pos_ > 0 && unread > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, unread);
  pos_ = 0;
  end_ = unread;
  // A line longer than the buffer makes it grow, up to the longest line.
  if (buffer_.size() < end_ + kBlock) buffer_.resize(end_ + kBlock);
  const std::size_t got = file_->Read(buffer_.data() + end_, buffer_.size() - end_);
  // The file may grow while it is read.
  read_ += static_cast<std::int64_t>(got);
  if (read_ > kMaxTextFileBytes) ThrowTooLarge(file_->path());
  if (got == 0) {
    ended_ = true;
    return false;
  }
  const char* fresh = buffer_.data() + end_;
  const void* stop = std::memchr(fresh, kEndOfText, got);
  if (stop != nullptr) {
    ended_ = true;
    const auto kept = static_cast<std::size_t>(static_cast<const char*>(stop) - fresh);
    end_ += kept;
    return kept > 0;
  }
  end_ += got;
  return true;
}

bool LineReader::Next(std::string_view* line) {
  if (skip_line_feed_) {
    skip_line_feed_ = false;
    if (pos_ == end_) Fill();
    if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
  }
  if (pos_ == end_ && !Fill()) return false;
  ++line_number_;
  // How many bytes of the line have been searched for its end already.
  std::size_t searched = 0;
  for (;;) {
    const std::string_view unread(buffer_.data() + pos_, end_ - pos_);
    const std::size_t stop = LineEndFrom(unread, searched);
    if (stop > kMaxLineBytes) ThrowLongLine(file_->path(), line_number_);
    if (stop < unread.size()) {
      *line = unread.substr(0, stop);
      skip_line_feed_ = unread[stop] == '\r';
      pos_ += stop + 1;
      return true;
    }
    searched = unread.size();
    if (!Fill()) {
      // A last line without a line end.
      *line = std::string_view(buffer_.data() + pos_, end_ - pos_);
      pos_ = end_;
      return true;
    }
  }
}

bool LineReader::NextLines(std::string_view* lines) {
  if (pos_ == end_ && !Fill()) return false;
  // How many bytes of the last line have been searched for a line end.
  std::size_t searched = 0;
  for (;;) {
    const char* unread = buffer_.data() + pos_;
    const std::size_t n = end_ - pos_;
    // The last line is short: the search goes back from the end.
    std::size_t stop = n;
    while (stop > searched && unread[stop - 1] != '\n' && unread[stop - 1] != '\r') --stop;
    if (stop > searched) {
      // Only a stretch larger than the longest line allowed may hold one longer.
      if (stop > kMaxLineBytes && LongestLine(std::string_view(unread, stop)) > kMaxLineBytes) {
        long_line_ = true;
        return false;
      }
      *lines = std::string_view(unread, stop);
      pos_ += stop;
      return true;
    }
    if (n > kMaxLineBytes) {
      long_line_ = true;
      return false;
    }
    searched = n;
    if (!Fill()) {
      *lines = std::string_view(buffer_.data() + pos_, end_ - pos_);
      pos_ = end_;
      return true;
    }
  }
}

bool LineReader::Next(std::string* line) {
  std::string_view view;
  if (!Next(&view)) {
    line->clear();
    return false;
  }
  line->assign(view);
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

TextLines::TextLines(std::string_view text, std::string_view path) : text_(text), path_(path) {}

bool TextLines::Next(std::string_view* line) {
  if (pos_ >= text_.size()) return false;
  ++line_number_;
  const std::size_t stop = LineEndFrom(text_, pos_);
  if (stop - pos_ > kMaxLineBytes) ThrowLongLine(std::string(path_), line_number_);
  *line = text_.substr(pos_, stop - pos_);
  pos_ = stop + 1;
  // CR LF ends one line.
  if (stop < text_.size() && text_[stop] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') {
    ++pos_;
  }
  return true;
}

}  // namespace tarvo
