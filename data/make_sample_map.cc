// Writes the sample map: a small map whose textures lump looks like that of
// a real compiled map (solid and non-solid textures, "noshader", the sky,
// a record with stale bytes behind its name, compiler marker in the header).
#include <cstdio>

#include "testing/map_builder.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kWater = 32, kTrigger = 0x40000000;
constexpr int kSky = 0x4, kNoImpact = 0x10, kNoDraw = 0x80, kNoMarks = 0x20;
constexpr int kMetal = 1 << 20, kStone = 1 << 22;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_map OUTPUT.bsp\n");
    return 2;
  }
  tarvo::testing::MapBuilder map;
  map.Texture("noshader", 0, 0)
      .Texture("textures/base_floor/diamond2c", 0)
      .Texture("textures/base_floor/clang_floor", kMetal)
      .Texture("textures/base_wall/concrete", kStone)
      .Texture("textures/base_wall/metaltech12final", 0)
      .Texture("textures/base_trim/border11light", kNoMarks)
      .Texture("textures/gothic_block/blocks15", 0)
      .Texture("textures/gothic_floor/xstepborder5", 0)
      .Texture("textures/gothic_trim/woodtrim", 0)
      .Texture("textures/organics/grass3", 0)
      .Texture("textures/tarvo_glass/window01", 0)
      .Texture(std::string("textures/tarvo_winter/snow01") + '\0' + "ase_wall/c",
               0)  // stale bytes from a longer name
      .Texture("textures/skies/tarvo_dusk", kSky | kNoImpact)
      .Texture("textures/liquids/clear_calm1", 0, kWater)
      .Texture("textures/common/caulk", kNoDraw)
      .Texture("textures/common/trigger", kNoDraw, kTrigger)
      .Lump(0, "{\n\"classname\" \"worldspawn\"\n\"message\" \"Tarvo sample map\"\n}\n")
      .Lump(2, std::string(16 * 40, '\x01'))
      .Lump(10, std::string(44 * 120, '\x02'))
      .CompilerMarker("sample map compiler")
      .Order({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
      .Gap(4);
  tarvo::testing::WriteFile(argv[1], map.Build());
  return 0;
}
