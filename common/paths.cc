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

}  // namespace tarvo
