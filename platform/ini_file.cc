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
  Section* current = nullptr;
  bool skipping = true;  // inside a repeated section, or before the first
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = TrimBlanks(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::size_t close = line.find(']');
      std::string_view name =
          TrimBlanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      skipping = false;
      for (const Section& s : ini.sections_) {
        if (SameTextAnsi(s.name, name)) skipping = true;
      }
      if (!skipping) {
        ini.sections_.push_back({std::string(name), {}});
        current = &ini.sections_.back();
      }
      continue;
    }
    if (skipping || current == nullptr) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = TrimBlanks(line.substr(0, eq));
    std::string_view value = Unquote(TrimBlanks(line.substr(eq + 1)));
    current->entries.push_back({std::string(key), std::string(value)});
  }
  return ini;
}

const std::string* IniFile::Find(std::string_view section,
                                 std::string_view key) const {
  for (const Section& s : sections_) {
    if (!SameTextAnsi(s.name, section)) continue;
    for (const Entry& e : s.entries) {
      if (SameTextAnsi(e.key, key)) return &e.value;
    }
    return nullptr;
  }
  return nullptr;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  return Find(section, key) != nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                const std::string& fallback) const {
  const std::string* value = Find(section, key);
  return value ? *value : fallback;
}

std::int32_t IniFile::ReadInteger(std::string_view section,
                                  std::string_view key,
                                  std::int32_t fallback) const {
  const std::string* value = Find(section, key);
  if (value == nullptr) return fallback;
  std::string text = *value;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text = "$" + text.substr(2);
  }
  return StandardToInt(text).value_or(fallback);
}

}  // namespace tarvo
