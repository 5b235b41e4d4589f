// Reads ini (profile) files.
#ifndef TARVOSE_PLATFORM_INI_FILE_H_
#define TARVOSE_PLATFORM_INI_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/env.h"

namespace tarvo {

// Sections "[name]" of lines "key=value". Section and key names are
// compared without regard to case; blanks and tabs around keys and values
// are removed, and so is one pair of matching quotes around a value. Lines
// that start with ";" are comments. When a section or a key occurs twice,
// the first one counts. Lines before the first section belong to none.
class IniFile {
 public:
  // Reads the whole file; a missing file reads as an empty one.
  static IniFile Load(Env& env, const std::string& path);
  static IniFile Parse(std::string_view text);

  bool HasKey(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         const std::string& fallback) const;
  // A decimal number, or a hexadecimal one behind "$" or "0x"; anything
  // else, and an absent key, gives `fallback`.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t fallback) const;
  // The keys of a section, in file order, as spelled there.
  std::vector<std::string> Keys(std::string_view section) const;

 private:
  struct Section {
    std::vector<std::string> keys;  // in file order
    // Values by folded key; the first occurrence of a key counts.
    std::unordered_map<std::string, std::string> values;
  };

  const Section* FindSection(std::string_view section) const;
  const std::string* Find(std::string_view section, std::string_view key) const;

  // Sections by folded name; the first occurrence of a section counts.
  std::unordered_map<std::string, Section> sections_;
};

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_INI_FILE_H_
