// Definitions files that no editor writes: keys with huge numbers, huge
// counts, thousands of entries. They must load quickly, in little memory,
// and give the mapping what the numbered keys say.
#include <gtest/gtest.h>

#include "surface/material_map.h"
#include "surface/surface_parms.h"
#include "testing/memory_env.h"

namespace tarvo {
namespace {

SurfaceParms Load(const std::string& ini) {
  MemoryEnv env;
  env.PutFile("surfaceflags.ini", ini);
  SurfaceParms parms;
  LoadSurfaceParms(env, "surfaceflags.ini", parms);
  return parms;
}

TEST(SurfaceParmsBadInputTest, KeysWithHugeNumbersUnderAHugeCount) {
  // These once made the loader append two thousand million default flags
  // (out of memory) and test two thousand million material numbers.
  SurfaceParms p = Load(
      "[Flags]\nCount=2147483647\nFlag2147483647=1\nFlag40=$2\n"
      "[Materials]\nCount=2147483647\nMaterial1.Name=None\nMaterial1.Value=0\n"
      "Material2147483647.Name=Last\nMaterial2147483647.Value=3\n");
  // Flag1..Flag11, Flag13's "0", then "0" up to the 32nd entry; those
  // decide the positions. Flag40 and the last flag can only be cleared.
  ASSERT_EQ(p.FlagList.size(), 34u);
  EXPECT_EQ(p.FlagList[11], "0");
  EXPECT_EQ(p.FlagList[31], "0");
  EXPECT_EQ(p.FlagList[32], "2");
  EXPECT_EQ(p.FlagList[33], "1");
  EXPECT_EQ(p.MaterialList.items(), (std::vector<std::string>{"None=0", "Last=3"}));
  // Material "Last" selects Flag1 and Flag2; the bits of Flag40 and of the
  // last flag are cleared, bit 5 is nobody's.
  EXPECT_EQ(ApplyMaterial(p, 3 | 32, "Last"), (1 << 20) | (1 << 21) | 32);
  EXPECT_EQ(MaterialFromFlags(p, (1 << 20) | (1 << 21)), 1);
}

TEST(SurfaceParmsBadInputTest, DefaultFlagsStopAtTheCount) {
  // Flag40 lies beyond the Count: the default entries end at Flag21.
  SurfaceParms p = Load("[Flags]\nCount=21\nFlag40=$2\n");
  ASSERT_EQ(p.FlagList.size(), 20u);
  EXPECT_EQ(p.FlagList.back(), "0");
}

TEST(SurfaceParmsBadInputTest, KeysBeyondTheCountAndOddKeyNumbers) {
  SurfaceParms p = Load(
      "[Flags]\nCount=2\nFlag3=$8\nFlag01=$4\nFlag2=$2\nFlag-1=1\nFlag99999999999=1\n"
      "[Materials]\nCount=2\nMaterial3.Value=1\nMaterial02.Value=1\nMaterial1.Value=0\n"
      "Material2147483648.Value=1\n");
  EXPECT_EQ(p.FlagList, (std::vector<std::string>{"1048576", "2"}));
  EXPECT_EQ(p.MaterialList.items(), std::vector<std::string>{"Material1=0"});
}

TEST(SurfaceParmsBadInputTest, ThousandsOfFlagsAndMaterials) {
  std::string ini = "[Flags]\nCount=5000\n";
  for (int n = 1; n <= 5000; ++n) ini += "Flag" + std::to_string(n) + "=$1\n";
  ini += "[Materials]\nCount=20000\n";
  for (int n = 1; n <= 20000; ++n) {
    ini += "Material" + std::to_string(n) + ".Name=M" + std::to_string(n % 300) + "\nMaterial" +
           std::to_string(n) + ".Value=" + std::to_string(n % 7) + "\n";
  }
  SurfaceParms p = Load(ini);
  EXPECT_EQ(p.FlagList.size(), 5000u);
  // 255 names at most; the later lines set the values of names already there.
  ASSERT_EQ(p.MaterialList.size(), 255u);
  EXPECT_EQ(p.MaterialList.Value("M1"), std::to_string(19801 % 7));
  EXPECT_EQ(p.MaterialList.IndexOfName("M256"), -1);
  EXPECT_EQ(p.MaterialList.IndexOfName("M0"), -1);
}

TEST(SurfaceParmsBadInputTest, NamesWithAnEqualsSignAreLeftOut) {
  // Stored as "a=b=0", the entry would read back as the name "a" with the
  // value "b=0", and the undefined material's index would be -1.
  SurfaceParms p = Load(
      "[Materials]\nCount=3\nMaterial1.Name=Metal\nMaterial1.Value=1\n"
      "Material2.Name=a=b\nMaterial2.Value=0\nMaterial3.Name==\nMaterial3.Value=2\n");
  EXPECT_EQ(p.MaterialList.items(), std::vector<std::string>{"Metal=1"});
  EXPECT_EQ(p.DefaultMaterialIndex, 0);
}

}  // namespace
}  // namespace tarvo
