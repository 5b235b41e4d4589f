#include "platform/paths.h"

namespace tarvo {
namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:" at the start of a Windows path.
bool HasDrive(std::string_view path) {
  return kWindows && path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0]);
}

// How many characters of `path` its root takes: "/" on POSIX; on Windows
// "C:\", "C:", "\\server\share\" or a leading "\".
std::size_t RootLength(std::string_view path) {
  if (!kWindows) return !path.empty() && path[0] == '/' ? 1 : 0;
  if (HasDrive(path)) return path.size() >= 3 && IsPathSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    // The server's name, then the share's, each with its separator.
    std::size_t at = 2;
    for (int part = 0; part < 2; ++part) {
      while (at < path.size() && !IsPathSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

std::size_t FileNameStart(std::string_view path) {
  std::size_t i = path.size();
  while (i > 0 && !IsPathSeparator(path[i - 1])) --i;
  if (i == 0 && HasDrive(path)) return 2;
  return i;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || (kWindows && c == '\\'); }

std::string FolderPart(std::string_view path) {
  return std::string(path.substr(0, FileNameStart(path)));
}

std::string FileNamePart(std::string_view path) {
  return std::string(path.substr(FileNameStart(path)));
}

std::string FolderOf(std::string_view path) {
  std::string folder = FolderPart(path);
  const std::size_t root = RootLength(folder);
  while (folder.size() > root && IsPathSeparator(folder.back())) folder.pop_back();
  return folder;
}

bool IsAbsolutePath(std::string_view path) {
  if (!kWindows) return !path.empty() && path[0] == '/';
  if (HasDrive(path)) return path.size() >= 3 && IsPathSeparator(path[2]);
  return path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
}

std::string AbsolutePathIn(std::string_view folder, std::string_view path) {
  if (path.empty() || IsAbsolutePath(path)) return std::string(path);
  return JoinPath(folder, path);
}

std::string ExtensionOf(std::string_view path) {
  std::string name = FileNamePart(path);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  std::string result(path);
  result.resize(result.size() - ExtensionOf(path).size());
  return result.append(ext);
}

std::string WithFinalSeparator(std::string_view folder) {
  std::string path(folder);
  if (!path.empty() && !IsPathSeparator(path.back())) path += '/';
  return path;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return WithFinalSeparator(folder) + std::string(name);
}

std::string NormalPath(std::string_view path) {
  std::string result(path.starts_with('/') ? 1 : 0, '/');
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(pos, end - pos);
    if (!part.empty() && part != ".") {
      if (!result.empty() && result.back() != '/') result += '/';
      result += part;
    }
    pos = end + 1;
  }
  if (result.empty() && !path.empty()) return std::string(1, '.');
  return result;
}

}  // namespace tarvo
