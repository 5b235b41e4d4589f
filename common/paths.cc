#include "common/paths.h"

#include "common/text.h"

namespace tarvo {

bool IsPathSeparator(char c) { return c == '\\' || c == ':' || c == '/'; }

namespace {
std::size_t FileNameStart(std::string_view path) {
  std::size_t i = path.size();
  while (i > 0 && !IsPathSeparator(path[i - 1])) --i;
  return i;
}
}  // namespace

std::string FolderPart(std::string_view path) {
  return std::string(path.substr(0, FileNameStart(path)));
}

std::string FileNamePart(std::string_view path) {
  return std::string(path.substr(FileNameStart(path)));
}

std::string ExtensionOf(std::string_view path) {
  std::string name = FileNamePart(path);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  return FolderPart(path) + ChangeExt(FileNamePart(path), ext);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path(folder);
  if (!IsPathSeparator(path.back())) path += '/';
  return path + std::string(name);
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
