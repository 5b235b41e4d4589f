#include "surface/surface_parms.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "common/text.h"
#include "platform/ini_file.h"
#include "platform/text_compare.h"
#include "surface/material_map.h"

namespace tarvo {
namespace {

// The numbers N, ascending, for which the section has a key prefix + N +
// suffix (N written without leading zeros, 1 to 2147483647). The loops over
// "Count" visit these and no other numbers where only defaults remain, so a
// huge Count, or a key with a huge number, costs no more than its line.
std::vector<std::int32_t> NumberedKeys(const IniFile& ini, std::string_view section,
                                       std::string_view prefix, std::string_view suffix) {
  std::vector<std::int32_t> numbers;
  for (const std::string& key : ini.Keys(section)) {
    if (key.size() <= prefix.size() + suffix.size()) continue;
    if (!SameTextAnsi(std::string_view(key).substr(0, prefix.size()), prefix)) continue;
    if (!SameTextAnsi(std::string_view(key).substr(key.size() - suffix.size()), suffix)) continue;
    std::string_view digits =
        std::string_view(key).substr(prefix.size(), key.size() - prefix.size() - suffix.size());
    if (digits[0] == '0' || digits.size() > 10) continue;
    std::int64_t n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') {
        n = 0;
        break;
      }
      n = n * 10 + (c - '0');
    }
    if (n > 0 && n <= INT32_MAX) numbers.push_back(static_cast<std::int32_t>(n));
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// Default flags exist for Flag1 to Flag11 (bits 20 to 30); later default
// entries are "0", which no flags word holds and no material can use.
constexpr std::int32_t kLastDefaultFlag = 11;

}  // namespace

std::string SurfaceParms::DefaultMaterialName() const {
  std::size_t i = static_cast<std::uint8_t>(DefaultMaterialIndex);
  return i < MaterialList.size() ? MaterialList.Name(i) : std::string();
}

void LoadSurfaceParms(Env& env, const std::string& path, SurfaceParms& parms) {
  IniFile ini = IniFile::Load(env, path);

  std::int32_t flag_count = ini.ReadInteger("Flags", "Count", 0);
  const std::vector<std::int32_t> flag_keys = NumberedKeys(ini, "Flags", "Flag", "");
  flag_count = std::min(flag_count,
                        std::max(kLastDefaultFlag + 2, flag_keys.empty() ? 0 : flag_keys.back()));
  auto next_key = flag_keys.begin();
  for (std::int64_t n = 1; n <= flag_count; ++n) {
    while (next_key != flag_keys.end() && *next_key < n) ++next_key;
    if (n > kLastDefaultFlag + 2 && (next_key == flag_keys.end() || *next_key != n)) {
      // From here to the next key only the default entries "0" follow.
      // They take positions, which matters for the first 32; later ones
      // can neither be selected nor clear anything and are left out.
      std::int64_t next = std::int64_t{flag_count} + 1;
      if (next_key != flag_keys.end()) next = std::min<std::int64_t>(next, *next_key);
      for (; n < next && parms.FlagList.size() < 32; ++n) parms.FlagList.push_back("0");
      n = next - 1;
      continue;
    }
    // The default of FlagN is bit N+19: Flag12's is bit 31, whose decimal
    // text is no number, and from Flag13 on it is 0.
    std::int32_t bit = n + 19 > 255 ? 0 : PowerOfTwo(static_cast<std::uint8_t>(n + 19));
    std::string text = ini.ReadString("Flags", "Flag" + std::to_string(n), std::to_string(bit));
    if (!IsNumber(text, true)) continue;
    std::int32_t value = StrToNum(text);
    // Bit 31 alone cannot be held in the lists (its decimal text is refused
    // when read back), so it is left out like a malformed value.
    if (value == INT32_MIN) continue;
    parms.FlagList.push_back(std::to_string(value));
  }

  std::int32_t material_count = ini.ReadInteger("Materials", "Count", 0);
  // A material without a ".Value" key is left out, so only the numbers that
  // have one are visited.
  for (std::int32_t n : NumberedKeys(ini, "Materials", "Material", ".Value")) {
    if (n > material_count) break;
    std::string key = "Material" + std::to_string(n);
    std::string name = ini.ReadString("Materials", key + ".Name", key);
    std::string text = ini.ReadString("Materials", key + ".Value", "");
    if (!IsNumber(text, true)) continue;
    // The name ends at the first "=" of a name=value entry: a name with one
    // in it would read back as another name with a value that is no
    // number, and could not be found again. Such a material is left out.
    if (name.find('=') != std::string::npos) continue;
    std::int32_t value = StrToNum(text);
    if (value == INT32_MIN) continue;
    // Indexes are 8-bit with 255 meaning "none": a new material beyond the
    // 255th would be unreachable, so it is left out.
    if (parms.MaterialList.IndexOfName(name) < 0 && parms.MaterialList.size() >= 255) {
      continue;
    }
    parms.MaterialList.SetValue(name, std::to_string(value));
    if (value == 0) parms.DefaultMaterialIndex = parms.MaterialList.IndexOfName(name);
  }
}

}  // namespace tarvo
