// Test support on Windows: CreateProcessW, pipes for the input and output.
#include <windows.h>

#include <stdexcept>

#include "platform/win32_text.h"
#include "testing/process.h"

namespace tarvo::testing {
namespace {

// One argument quoted so that the program's CommandLineToArgvW gives it
// back as it was: backslashes are doubled only before a quote.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
    } else {
      if (c == L'"') out.append(backslashes + 1, L'\\');
      backslashes = 0;
    }
    out.push_back(c);
  }
  out.append(backslashes, L'\\');
  out.push_back(L'"');
  return out;
}

// The exit code of a program that Signal ended.
constexpr DWORD kTerminatedCode = 0xDEAD;

HANDLE AsHandle(void* handle) { return static_cast<HANDLE>(handle); }

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ProcessOptions& options) {
  if (options.file_size_limit || options.user) {
    throw std::invalid_argument("file size limits and users are POSIX only");
  }
  std::wstring command_line = Quoted(WideFromText(program));
  for (const std::string& arg : args) command_line += L" " + Quoted(WideFromText(arg));

  // The child's ends are inherited; ours are not, so that programs started
  // side by side do not hold each other's pipes open.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write;
  if (!CreatePipe(&in_read, &in_write, &inherit, 0)) throw std::runtime_error("pipe");
  if (!CreatePipe(&out_read, &out_write, &inherit, 0)) {
    CloseHandle(in_read);
    CloseHandle(in_write);
    throw std::runtime_error("pipe");
  }
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = out_write;
  PROCESS_INFORMATION info{};
  // The program by its exact file name: the system adds no ".exe" to it.
  const std::wstring application = WideFromText(program);
  std::wstring cwd = WideFromText(options.cwd);
  BOOL started =
      CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     options.cwd.empty() ? nullptr : cwd.c_str(), &startup, &info);
  CloseHandle(in_read);
  CloseHandle(out_write);
  if (!started) {
    // The system's error code, for telling a missing program (2) from a
    // system that failed to make the process (1359 under Wine).
    const DWORD code = GetLastError();
    CloseHandle(in_write);
    CloseHandle(out_read);
    throw std::runtime_error("cannot start " + program + " (Win32 error " + std::to_string(code) +
                             ")");
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  output_ = out_read;
  // The input is small; a program that does not read it gets a broken pipe.
  if (!options.input.empty()) {
    DWORD written;
    WriteFile(in_write, options.input.data(), static_cast<DWORD>(options.input.size()), &written,
              nullptr);
  }
  CloseHandle(in_write);
}

ChildProcess::~ChildProcess() {
  if (waited_) return;
  Signal(kKillSignal);
  Wait();
}

void ChildProcess::Signal(int signal) {
  if (!waited_ && TerminateProcess(AsHandle(process_), kTerminatedCode)) signalled_ = signal;
}

ProcessResult ChildProcess::Wait() {
  ProcessResult result;
  if (waited_) return result;
  char buffer[4096];
  DWORD n;
  while (ReadFile(AsHandle(output_), buffer, sizeof buffer, &n, nullptr) && n > 0) {
    result.output.append(buffer, n);
  }
  CloseHandle(AsHandle(output_));
  // The console text of a Windows program ends its lines with CR LF; the
  // tests compare it with the same texts as on POSIX.
  std::string::size_type at = 0;
  while ((at = result.output.find("\r\n", at)) != std::string::npos) result.output.erase(at, 1);
  WaitForSingleObject(AsHandle(process_), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(AsHandle(process_), &code);
  CloseHandle(AsHandle(process_));
  waited_ = true;
  if (signalled_ != 0 && code == kTerminatedCode) {
    result.term_signal = signalled_;
  } else {
    result.exit_code = static_cast<int>(code);
  }
  return result;
}

std::optional<UserId> UnprivilegedUser() { return std::nullopt; }

}  // namespace tarvo::testing
