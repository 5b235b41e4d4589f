#include "surface/surface_parms.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace tarvo {
namespace {

SurfaceParms Load(const std::string& ini) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("surfaceflags.ini"), ini);
  SurfaceParms parms;
  LoadSurfaceParms(Env::Default(), dir.File("surfaceflags.ini"), parms);
  return parms;
}

using V = std::vector<std::string>;

TEST(SurfaceParmsTest, FlagDefaultsAndAcceptedValues) {
  EXPECT_EQ(Load("[Flags]\nCount=3\n").FlagList, (V{"1048576", "2097152", "4194304"}));
  // Flag12's default (bit 31) is no number; from Flag13 on the default is 0.
  V thirteen = Load("[Flags]\nCount=13\n").FlagList;
  ASSERT_EQ(thirteen.size(), 12u);
  EXPECT_EQ(thirteen[10], "1073741824");
  EXPECT_EQ(thirteen[11], "0");

  struct Case {
    const char* ini;
    V flags;
  } cases[] = {
      {"[Flags]\nCount=1\nFlag1=-2147483648\n", V{}},
      {"[Flags]\nCount=1\nFlag1=-2147483647\n", V{"-2147483647"}},
      {"[Flags]\nCount=1\nFlag1=$ff\n", V{}},
      {"[Flags]\nCount=1\nFlag1=$FF\n", V{"255"}},
      {"[Flags]\nCount=1\nFlag1=$100000\n", V{"1048576"}},
      {"[Flags]\nCount=1\nFlag1=$FFFFFFFF\n", V{"-1"}},
      {"[Flags]\nCount=1\nFlag1=$80000000\n", V{}},
      {"[Flags]\nCount=3\nFlag2=\n", V{"1048576", "4194304"}},
      {"[Flags]\nCount=0x2\n", V{"1048576", "2097152"}},
      {"[Flags]\nCount=two\n", V{}},
      {"[Flags]\nFlag1=1\n", V{}},
      {"", V{}},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.ini).FlagList, c.flags) << c.ini;
}

TEST(SurfaceParmsTest, MaterialsAreSetByNameAndTheUndefinedOneIsFound) {
  SurfaceParms p = Load(
      "[Materials]\nCount=7\n"
      "Material1.Name=Undef\nMaterial1.Value=0\n"
      "Material2.Name=MatB\nMaterial2.Value=4\n"
      "Material3.Name=Undef\nMaterial3.Value=0\n"
      "Material4.Value=$10\n"     // named Material4
      "Material5.Name=NoValue\n"  // left out
      "Material6.Name=matb\nMaterial6.Value=5\n"
      "Material7.Name=Bad\nMaterial7.Value=abc\n");
  EXPECT_EQ(p.MaterialList.items(), (V{"Undef=0", "matb=5", "Material4=16"}));
  EXPECT_EQ(p.DefaultMaterialIndex, 0);
  EXPECT_EQ(p.DefaultMaterialName(), "Undef");

  EXPECT_EQ(Load("[Materials]\nCount=1\nMaterial1.Name=\nMaterial1.Value=3\n").MaterialList.items(),
            V{"=3"});
  // The later of two names of value 0 is the undefined material.
  SurfaceParms two = Load(
      "[Materials]\nCount=3\nMaterial1.Name=A\nMaterial1.Value=0\n"
      "Material2.Name=B\nMaterial2.Value=1\nMaterial3.Name=C\nMaterial3.Value=0\n");
  EXPECT_EQ(two.DefaultMaterialIndex, 2);
  // Without a material of value 0 the first one is the fallback.
  EXPECT_EQ(
      Load("[Materials]\nCount=1\nMaterial1.Name=A\nMaterial1.Value=1\n").DefaultMaterialIndex, 0);
}

TEST(SurfaceParmsTest, HugeCountsAndManyEntriesStayBounded) {
  SurfaceParms huge = Load(
      "[Flags]\nCount=2147483647\nFlag20=$1\n"
      "[Materials]\nCount=2147483647\nMaterial3.Name=M\nMaterial3.Value=1\n");
  ASSERT_EQ(huge.FlagList.size(), 19u);  // Flag1..Flag20 without Flag12
  EXPECT_EQ(huge.FlagList.back(), "1");
  EXPECT_EQ(huge.MaterialList.items(), V{"M=1"});

  std::string many = "[Materials]\nCount=400\n";
  for (int n = 1; n <= 400; ++n) {
    many += "Material" + std::to_string(n) + ".Value=" + std::to_string(n) + "\n";
  }
  SurfaceParms capped = Load(many);
  EXPECT_EQ(capped.MaterialList.size(), 255u);
  EXPECT_EQ(capped.MaterialList[254], "Material255=255");
}

}  // namespace
}  // namespace tarvo
