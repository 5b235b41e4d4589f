#include "testing/texture_names.h"

namespace tarvo::testing {

std::string TextureName(int i) {
  static const char* const kSets[] = {"base_wall",  "gothic_block", "gothic_trim", "base_floor",
                                      "ctf",        "sfx",          "liquids",     "skies",
                                      "base_light", "tarvo_metal"};
  static const char* const kBases[] = {"concrete", "blocks", "panel", "grate", "rustmetal", "stone",
                                       "trim",     "pipe",   "tile",  "wood",  "glass"};
  static const char* const kVariants[] = {"", "_dark", "_b", "_trans", "_2", "_blue", "_1k"};
  return std::string("textures/") + kSets[i % 10] + "/" + kBases[(i / 10) % 11] +
         std::to_string(i) + kVariants[(i / 7) % 7];
}

}  // namespace tarvo::testing
