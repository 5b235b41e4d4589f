#include "mapedit/flag_changes.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "mapedit/map_updater.h"
#include "mapedit/test_parms.h"
#include "platform/io_error.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"
#include "testing/write_watching_env.h"

namespace tarvo {
namespace {

using testing::Le32;
using testing::MapBuilder;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

StringList Library(std::initializer_list<const char*> entries) {
  StringList list;
  for (const char* e : entries) list.Add(e);
  return list;
}

struct Seen {
  std::string key;
  bool chosen;
  std::int32_t old_flags, new_flags;
};

class FlagChangesTest : public ::testing::Test {
 protected:
  std::string Map() const { return dir_.File("m.bsp"); }
  testing::TempDir dir_;
  SurfaceParms parms_ = MetalAndWoodParms();
};

// What the look finds is what the update then does, record by record, and
// the look itself writes nothing.
TEST_F(FlagChangesTest, FindsWhatTheUpdateDoesWithoutWriting) {
  MapBuilder builder;
  builder
      .Texture("tex/wall", kBit20 | 4)   // Wood: changes
      .Texture("TEX/FLOOR", kBit20 | 8)  // Metal already: stays
      .Texture("tex/sky", kBit21)        // not in the library
      .Texture("tex/empty", kBit20)      // an entry without a value
      .Texture("tex/stone", kBit21 | 1)  // no such material: undefined
      .Texture("tex/wall", kBit21, 0)    // Wood already, second of its name
      .TexturesTail("tail");
  const std::string before = builder.Build();
  testing::WriteFile(Map(), before);
  const StringList library = Library(
      {"tex/wall=Wood", "tex/floor=Metal", "tex/empty=", "tex/stone=Stone", "Tex/Wall=Metal"});

  testing::WriteWatchingEnv env(Env::Default());
  std::vector<Seen> seen;
  FlagChanges changes = FindFlagChanges(
      env, Map(), library, parms_,
      [&](std::string_view key, bool chosen, std::int32_t old_flags, std::int32_t new_flags) {
        seen.push_back({std::string(key), chosen, old_flags, new_flags});
      });
  EXPECT_EQ(env.writes, std::vector<std::string>{});
  EXPECT_EQ(testing::ReadFile(Map()), before);
  EXPECT_EQ(changes.chosen, 4);
  EXPECT_EQ(changes.changed, 2);
  const std::vector<std::tuple<std::string, bool, std::int32_t, std::int32_t>> expected = {
      {"tex/wall", true, kBit20 | 4, kBit21 | 4}, {"TEX/FLOOR", true, kBit20 | 8, kBit20 | 8},
      {"tex/sky", false, kBit21, kBit21},         {"tex/empty", false, kBit20, kBit20},
      {"tex/stone", true, kBit21 | 1, 1},         {"tex/wall", true, kBit21, kBit21},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].key, std::get<0>(expected[i]));
    EXPECT_EQ(seen[i].chosen, std::get<1>(expected[i]));
    EXPECT_EQ(seen[i].old_flags, std::get<2>(expected[i]));
    EXPECT_EQ(seen[i].new_flags, std::get<3>(expected[i]));
  }

  // The update writes exactly those words and counts the same records.
  EXPECT_EQ(UpdateMapFlags(Env::Default(), Map(), library, parms_, {}), changes.chosen);
  std::string after = before;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    testing::SetRecordFlags(after, builder.TexturesOffset(), i, seen[i].new_flags);
  }
  EXPECT_EQ(testing::ReadFile(Map()), after);
  // Once updated, nothing is left to change; the records still get their
  // material.
  changes = FindFlagChanges(env, Map(), library, parms_);
  EXPECT_EQ(changes.chosen, 4);
  EXPECT_EQ(changes.changed, 0);
}

TEST_F(FlagChangesTest, ManyRecordsInSeveralBlocks) {
  MapBuilder builder;
  constexpr int kRecords = 3000;  // more than one block of records
  for (int i = 0; i < kRecords; ++i) {
    builder.Texture("tex/" + std::to_string(i % 3), i % 2 == 0 ? kBit20 : kBit21);
  }
  testing::WriteFile(Map(), builder.Build());
  FlagChanges changes =
      FindFlagChanges(Env::Default(), Map(), Library({"tex/0=Metal", "tex/1=Wood"}), parms_);
  // tex/0 (i % 3 == 0) changes where i is odd; tex/1 where i is even.
  int changed = 0, chosen = 0;
  for (int i = 0; i < kRecords; ++i) {
    if (i % 3 == 2) continue;
    ++chosen;
    if ((i % 3 == 0) == (i % 2 == 1)) ++changed;
  }
  EXPECT_EQ(changes.chosen, chosen);
  EXPECT_EQ(changes.changed, changed);
}

TEST_F(FlagChangesTest, BrokenMapsAreErrorsAsInTheUpdate) {
  const std::string good = MapBuilder().Texture("tex/wall", 0).Build();
  std::string past_end = good;
  past_end.replace(20, 4, Le32(72 * 100));
  std::string negative = good;
  negative.replace(16, 4, Le32(-72));
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"short", "IBSP", "the file is no valid map (any more): Invalid .BSP file (size<144)"},
      {"past the end", past_end, "runs past the end of the file"},
      {"negative offset", negative, "the textures lump has a negative offset (-72)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteFile(Map(), c.bytes);
    try {
      FindFlagChanges(Env::Default(), Map(), Library({"tex/wall=Wood"}), parms_);
      ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(testing::ReadFile(Map()), c.bytes);
  }
}

}  // namespace
}  // namespace tarvo
