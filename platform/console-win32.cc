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
// UTF-16. A UTF-8 sequence is never split, since a line is converted at
// once.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { Flush(); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if (c == '\n') Flush();
    return c;
  }

  std::streamsize xsputn(const char* data, std::streamsize n) override {
    pending_.append(data, static_cast<std::size_t>(n));
    if (pending_.find('\n') != std::string::npos) Flush();
    return n;
  }

  int sync() override { return Flush() ? 0 : -1; }

 private:
  bool Flush() {
    if (pending_.empty()) return true;
    std::wstring text = WideFromText(pending_);
    pending_.clear();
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
