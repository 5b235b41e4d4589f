#include "surface/material_map.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21, kBit22 = 1 << 22;

// Three flags at their defaults and the given materials.
SurfaceParms Parms(std::initializer_list<std::pair<const char*, int>> materials,
                   std::int32_t default_index = 0) {
  SurfaceParms p;
  p.FlagList = {"1048576", "2097152", "4194304"};
  for (auto& [name, value] : materials) p.MaterialList.SetValue(name, std::to_string(value));
  p.DefaultMaterialIndex = default_index;
  return p;
}

TEST(MaterialMapTest, PowerOfTwo) {
  EXPECT_EQ(PowerOfTwo(0), 1);
  EXPECT_EQ(PowerOfTwo(20), 1048576);
  EXPECT_EQ(PowerOfTwo(31), -2147483647 - 1);
  EXPECT_EQ(PowerOfTwo(32), 0);
  EXPECT_EQ(PowerOfTwo(255), 0);
}

TEST(MaterialMapTest, MaterialIndexOfFallsBackToTheUndefinedMaterial) {
  SurfaceParms p = Parms({{"Metal", 1}, {"None", 0}, {"Wood", 2}}, 1);
  EXPECT_EQ(MaterialIndexOf(p, "wood"), 2);
  EXPECT_EQ(MaterialIndexOf(p, "METAL"), 0);
  EXPECT_EQ(MaterialIndexOf(p, "Stone"), 1);
  EXPECT_EQ(MaterialIndexOf(p, ""), 1);
}

TEST(MaterialMapTest, MaterialIndexOfFindsTheWholeEntryOfANameWithAnEqualsSign) {
  // The name plus "=" plus its (empty) value is compared with whole entries.
  SurfaceParms p;
  p.MaterialList.Add("None=0");
  p.MaterialList.Add("a=b=");
  p.MaterialList.Add("A=B");
  EXPECT_EQ(MaterialIndexOf(p, "A=B"), 1);
  EXPECT_EQ(MaterialIndexOf(p, "a"), 1);
  EXPECT_EQ(MaterialIndexOf(p, "a=c"), 0);
}

TEST(MaterialMapTest, MaterialFromFlagsTakesTheHighestMatchFromIndexOne) {
  SurfaceParms p = Parms({{"First", 7}, {"None", 0}, {"AB", 3}, {"AB2", 3}, {"C", 4}});
  struct Case {
    std::int32_t flags;
    int index;
  } cases[] = {
      {kBit20 | kBit21 | 1, 3},       // mask 3: the later of two equal materials
      {kBit22 | 0x40, 4},             // unmanaged bits do not matter
      {0x0FF, 1},                     // no managed bit: the last material of value 0
      {kBit20 | kBit22, 0},           // mask 5 is no material's
      {kBit20 | kBit21 | kBit22, 0},  // index 0 is never compared
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaterialFromFlags(p, c.flags), c.index) << c.flags;
  }
  EXPECT_EQ(MaterialFromFlags(Parms({{"Only", 5}}), kBit20 | kBit22), 0);
  EXPECT_EQ(MaterialFromFlags(Parms({}), kBit20), 0);
}

TEST(MaterialMapTest, ApplyMaterialReplacesOnlyTheManagedBits) {
  SurfaceParms p = Parms({{"None", 0}, {"C", 4}, {"AB", 3}, {"High", 8 | 1}});
  const std::int32_t base = kBit20 | kBit21 | 1;
  EXPECT_EQ(ApplyMaterial(p, base, "C"), kBit22 | 1);
  EXPECT_EQ(ApplyMaterial(p, base, "c"), kBit22 | 1);
  EXPECT_EQ(ApplyMaterial(p, kBit22 | 0x8000, "ab"), kBit20 | kBit21 | 0x8000);
  EXPECT_EQ(ApplyMaterial(p, base, "Unknown"), 1);        // the undefined material
  EXPECT_EQ(ApplyMaterial(p, base, "High"), kBit20 | 1);  // bit 3 selects nothing
  EXPECT_EQ(ApplyMaterial(p, -1, "None"), ~(kBit20 | kBit21 | kBit22));

  SurfaceParms no_flags = p;
  no_flags.FlagList.clear();
  EXPECT_EQ(ApplyMaterial(no_flags, base, "C"), base);
  SurfaceParms zero_flag = p;
  zero_flag.FlagList = {"0", "1048576"};
  EXPECT_EQ(ApplyMaterial(zero_flag, 5, "AB"), 5 | kBit20);
  EXPECT_EQ(ApplyMaterial(Parms({}), base, "C"), base);
}

}  // namespace
}  // namespace tarvo
