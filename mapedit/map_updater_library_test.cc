// The map updater and the look at a map's changes give with a library as
// read from its file what they give with the same entries in a name=value
// list.
#include <gtest/gtest.h>

#include "mapedit/flag_changes.h"
#include "mapedit/map_updater.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

SurfaceParms Parms() {
  SurfaceParms p;
  p.FlagList = {"1048576", "2097152", "4194304"};
  for (auto [name, value] : {std::pair{"None", "0"}, {"Metal", "1"}, {"Wood", "2"}}) {
    p.MaterialList.SetValue(name, value);
  }
  return p;
}

struct Result {
  std::int32_t count;
  std::vector<std::string> seen;
  std::string map;
};

template <typename Library>
Result Update(const std::string& path, const std::string& before, const Library& library) {
  testing::WriteFile(path, before);
  Result r;
  r.count = UpdateMapFlags(Env::Default(), path, library, Parms(),
                           [&](std::string_view key, bool updated) {
                             r.seen.push_back(std::string(key) + (updated ? " *" : ""));
                           });
  r.map = testing::ReadFile(path);
  return r;
}

TEST(MapUpdaterLibraryTest, ALibraryListUpdatesAsTheNameValueListDoes) {
  testing::MapBuilder builder;
  builder.Texture("Textures/Base/Wall", 1 << 20)
      .Texture("textures/base/floor", 1 << 22)
      .Texture("textures/base/wall", 0, 0)
      .Texture("textures/base/none", 1 << 21)
      .Texture(std::string("textures/base/glass") + '\0' + "stale", 0)
      .Texture("textures/base/\xC9T\xC9", 0);
  const std::string before = builder.Build();
  const std::pair<const char*, const char*> entries[] = {{"textures/base/WALL", "wood"},
                                                         {"textures/base/floor", "Unknown"},
                                                         {"TEXTURES/BASE/GLASS", "Metal"},
                                                         {"textures/base/\xE9t\xE9", "Metal"},
                                                         {"unused", "Metal"}};
  StringList list;
  LibraryList library;
  for (const auto& [name, value] : entries) {
    list.SetValue(name, value);
    library.SetValue(name, value);
  }
  testing::TempDir dir;
  std::vector<std::string> looked[2];
  FlagChanges changes[2];
  testing::WriteFile(dir.File("m.bsp"), before);
  for (int i = 0; i < 2; ++i) {
    auto look = [&looked, i](std::string_view key, bool chosen, std::int32_t from,
                             std::int32_t to) {
      looked[i].push_back(std::string(key) + (chosen ? " *" : "") + " " + std::to_string(from) +
                          " " + std::to_string(to));
    };
    changes[i] = i == 0
                     ? FindFlagChanges(Env::Default(), dir.File("m.bsp"), list, Parms(), look)
                     : FindFlagChanges(Env::Default(), dir.File("m.bsp"), library, Parms(), look);
  }
  EXPECT_EQ(looked[1], looked[0]);
  EXPECT_EQ(changes[1].chosen, changes[0].chosen);
  EXPECT_EQ(changes[1].changed, changes[0].changed);
  EXPECT_EQ(changes[1].chosen, 5);

  const Result expected = Update(dir.File("m.bsp"), before, list);
  const Result got = Update(dir.File("m.bsp"), before, library);
  EXPECT_EQ(got.count, 5);
  EXPECT_EQ(got.count, expected.count);
  EXPECT_EQ(got.seen, expected.seen);
  EXPECT_TRUE(got.map == expected.map);
  EXPECT_FALSE(got.map == before);
}

}  // namespace
}  // namespace tarvo
