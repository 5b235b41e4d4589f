#include "game/texture_name.h"

#include <array>

namespace tarvo {
namespace {

constexpr std::array<std::string_view, 3> kPictureExtensions = {".tga", ".jpg", ".png"};

bool EndsWithKey(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         NameKey(name.substr(name.size() - ending.size())) == ending;
}

}  // namespace

std::optional<std::string> CleanTextureName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return std::nullopt;
  std::string clean(name);
  for (char& c : clean) {
    if (static_cast<unsigned char>(c) < 32 || c == 127 || c == ':') return std::nullopt;
    if (c == '\\') c = '/';
  }
  if (clean.front() == '/') return std::nullopt;
  return clean;
}

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::vector<std::string> PictureFileNames(std::string_view name) {
  std::vector<std::string> names;
  std::string_view stem = name;
  std::string_view written;  // the ending the name came with, if any
  for (std::string_view ext : kPictureExtensions) {
    if (EndsWithKey(name, ext)) {
      names.emplace_back(name);
      stem = name.substr(0, name.size() - ext.size());
      written = ext;
      break;
    }
  }
  for (std::string_view ext : kPictureExtensions) {
    if (ext != written) names.push_back(std::string(stem) + std::string(ext));
  }
  return names;
}

}  // namespace tarvo
