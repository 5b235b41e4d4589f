#include "platform/ini_file.h"

#include "platform/line_reader.h"
#include "platform/number_conversion.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  std::size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  std::size_t e = text.find_last_not_of(" \t");
  return text.substr(b, e - b + 1);
}

// Keys and section names are compared without regard to case.
std::string Fold(std::string_view text) { return LowerAnsi(text); }

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

IniFile IniFile::Load(Env& env, const std::string& path) {
  if (!env.FileExists(path)) return IniFile();
  LineReader reader(env, path);
  std::string text, line;
  while (reader.Next(&line)) {
    text += line;
    text += '\n';
  }
  reader.Close();
  return Parse(text);
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  Section* current = nullptr;  // null inside a repeated section, or before the first
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = TrimBlanks(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::size_t close = line.find(']');
      std::string_view name = TrimBlanks(
          line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      auto [it, added] = ini.sections_.try_emplace(Fold(name));
      current = added ? &it->second : nullptr;
      continue;
    }
    if (current == nullptr) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = TrimBlanks(line.substr(0, eq));
    std::string_view value = Unquote(TrimBlanks(line.substr(eq + 1)));
    if (current->values.try_emplace(Fold(key), value).second) {
      current->keys.emplace_back(key);
    }
  }
  return ini;
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const {
  auto it = sections_.find(Fold(section));
  return it == sections_.end() ? nullptr : &it->second;
}

const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return nullptr;
  auto it = s->values.find(Fold(key));
  return it == s->values.end() ? nullptr : &it->second;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  const Section* s = FindSection(section);
  return s == nullptr ? std::vector<std::string>() : s->keys;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  return Find(section, key) != nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                const std::string& fallback) const {
  const std::string* value = Find(section, key);
  return value ? *value : fallback;
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
  const std::string* value = Find(section, key);
  if (value == nullptr) return fallback;
  std::string text = *value;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.replace(0, 2, "$");
  }
  return StandardToInt(text).value_or(fallback);
}

}  // namespace tarvo
