// Console on Windows: arguments from the UTF-16 command line, messages to a
// console through WriteConsoleW.
#include <windows.h>

#include <shellapi.h>

#include <iostream>
#include <streambuf>

#include "platform/console.h"
#include "platform/win32_text.h"

namespace tarvo {
namespace {

// Collects the bytes of whole lines and writes them to the console as
// UTF-16, a line at a time, so that no UTF-8 sequence is cut in two. A
// flush (the prompt before the program waits for Enter) writes the rest.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { Write(pending_.size()); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if (c == '\n') Write(pending_.size());
    return c;
  }

  std::streamsize xsputn(const char* data, std::streamsize n) override {
    pending_.append(data, static_cast<std::size_t>(n));
    std::size_t line_end = pending_.rfind('\n');
    if (line_end != std::string::npos) Write(line_end + 1);
    return n;
  }

  int sync() override { return Write(pending_.size()) ? 0 : -1; }

 private:
  // Writes the first `n` bytes collected.
  bool Write(std::size_t n) {
    if (n == 0) return true;
    std::wstring text = WideFromText(std::string_view(pending_).substr(0, n));
    pending_.erase(0, n);
    const wchar_t* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, at, static_cast<DWORD>(left), &written, nullptr) ||
          written == 0) {
        return false;
      }
      at += written;
      left -= written;
    }
    return true;
  }

  HANDLE console_;
  std::string pending_;
};

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

std::ostream& ConsoleOutput() {
  static std::ostream& out = []() -> std::ostream& {
    HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!IsConsole(handle)) return std::cout;
    static ConsoleBuffer buffer(handle);
    static std::ostream console(&buffer);
    // A prompt shows before the program waits for Enter.
    std::cin.tie(&console);
    return console;
  }();
  return out;
}

}  // namespace tarvo
