// Map updates side by side, from threads of one process: in one folder
// every map must stay whole; on one map the lock must apply the updates
// one after the other, whatever their form, so that none is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "mapedit/map_updater.h"
#include "mapedit/test_parms.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::Le32;
using testing::MapBuilder;

constexpr int kThreads = 8;
constexpr int kRounds = 20;
constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

struct TestMap {
  std::string original, updated;
};

// Map number `i`, of its own size and content: "tex/a" becomes Metal,
// "tex/b" Wood.
TestMap MakeMap(int i) {
  MapBuilder builder;
  std::string entities(15000 + 20011 * static_cast<std::size_t>(i), static_cast<char>('A' + i));
  builder.Lump(0, entities).Texture("tex/a", kBit21 | i).Texture("tex/b", i << 8);
  for (int r = 0; r < i; ++r) builder.Texture("tex/c" + std::to_string(r), r);
  TestMap map;
  map.original = builder.Build();
  map.updated = map.original;
  const std::size_t t = builder.TexturesOffset();
  testing::SetRecordFlags(map.updated, t, 0, kBit20 | i);
  testing::SetRecordFlags(map.updated, t, 1, kBit21 | (i << 8));
  return map;
}

// Runs `update(i)` for every i below kThreads at once and returns what
// each one threw, empty for those that threw nothing.
template <typename Update>
std::vector<std::string> SideBySide(Update update) {
  std::vector<std::string> errors(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      try {
        update(i);
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  return errors;
}

TEST(MapUpdaterParallelTest, EightMapsOfOneFolderFromEightThreads) {
  testing::TempDir dir;
  const SurfaceParms parms = MetalAndWoodParms();
  std::vector<TestMap> maps;
  for (int i = 0; i < kThreads; ++i) maps.push_back(MakeMap(i));
  auto path = [&](int i) {
    std::string name = "m";
    name += std::to_string(i);
    return dir.File(name + ".bsp");
  };
  TextureMaterials rows;
  rows.Append("tex/a", "Metal");
  rows.Append("tex/b", "Wood");
  StringList library;
  library.Add("tex/a=Metal");
  library.Add("tex/b=Wood");

  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kThreads; ++i) testing::WriteFile(path(i), maps[i].original);
    // Every other round mixes in the library form, whose temporary file
    // has another name. Each thread updates its map three times (which
    // changes nothing after the first), so that updates also start while
    // others are finishing, not only all at the same moment.
    const bool mixed = round % 2 == 1;
    std::vector<std::string> errors = SideBySide([&](int i) {
      for (int again = 0; again < 3; ++again) {
        if (mixed && i % 2 == 1) {
          UpdateMapFlags(Env::Default(), path(i), library, parms, {});
        } else {
          UpdateMapFlags(Env::Default(), path(i), rows, parms);
        }
      }
    });
    for (int i = 0; i < kThreads; ++i) {
      EXPECT_EQ(errors[i], "") << "round " << round << ", map " << i;
      EXPECT_TRUE(testing::ReadFile(path(i)) == maps[i].updated)
          << "round " << round << ", map " << i;
    }
    EXPECT_EQ(testing::NamesIn(dir.path()).size(), static_cast<std::size_t>(kThreads));
  }
}

// Each thread gives its own texture of the one map a material, half of
// them through the row form (the wizard's), half through the library form
// (the batch program's).
TEST(MapUpdaterParallelTest, BothFormsUpdatingOneMapLoseNoUpdate) {
  testing::TempDir dir;
  const SurfaceParms parms = MetalAndWoodParms();
  const std::string map = dir.File("m.bsp");
  MapBuilder builder;
  builder.Lump(0, std::string(200000, 'e'));
  for (int i = 0; i < kThreads; ++i) builder.Texture("tex/" + std::to_string(i), 0);
  std::string expected = builder.Build();
  for (int i = 0; i < kThreads; ++i) {
    testing::SetRecordFlags(expected, builder.TexturesOffset(), i, i % 2 == 0 ? kBit20 : kBit21);
  }
  for (int round = 0; round < kRounds; ++round) {
    testing::WriteFile(map, builder.Build());
    std::vector<std::string> errors = SideBySide([&](int i) {
      const std::string texture = "tex/" + std::to_string(i);
      if (i % 2 == 0) {
        TextureMaterials rows;
        rows.Append(texture, "Metal");
        UpdateMapFlags(Env::Default(), map, rows, parms);
      } else {
        StringList library;
        library.Add(texture + "=Wood");
        EXPECT_EQ(UpdateMapFlags(Env::Default(), map, library, parms, {}), 1);
      }
    });
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(errors[i], "") << "round " << round;
    ASSERT_TRUE(testing::ReadFile(map) == expected) << "round " << round;
  }
}

}  // namespace
}  // namespace tarvo
