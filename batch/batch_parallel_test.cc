// tarvose_mini runs side by side in one folder, and on one map: every map
// must stay whole and no copy stay behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "testing/map_builder.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::Le32;
using testing::MapBuilder;

constexpr int kPrograms = 8;
constexpr int kRounds = 20;
constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21, kBit22 = 1 << 22;

const char* const kDefinitions =
    "[Flags]\r\nCount=3\r\n"
    "[Materials]\r\nCount=4\r\n"
    "Material1.Name=Undefined\r\nMaterial1.Value=0\r\n"
    "Material2.Name=Metal\r\nMaterial2.Value=1\r\n"
    "Material3.Name=Wood\r\nMaterial3.Value=2\r\n"
    "Material4.Name=Stone\r\nMaterial4.Value=4\r\n";
const char* const kLibrary = "tex/metal = Metal\r\ntex/wood = Wood\r\ntex/stone = Stone\r\n";

// Map number `i`: its own size, textures and bytes, so that a map that got
// another one's content shows.
struct TestMap {
  std::string original, updated;
};

TestMap MakeMap(int i) {
  static const char* const kNames[] = {"tex/metal", "tex/wood", "tex/stone", "tex/other"};
  static const std::int32_t kNewFlags[] = {kBit20, kBit21, kBit22, -1};
  MapBuilder builder;
  std::string entities = "map " + std::to_string(i) + ";";
  entities.resize(20000 + 30011 * static_cast<std::size_t>(i), static_cast<char>('a' + i));
  builder.Lump(0, entities).Lump(5, std::string(1000 * static_cast<std::size_t>(i), 'z'));
  const int records = 3 + i;
  std::vector<std::int32_t> new_flags;
  for (int r = 0; r < records; ++r) {
    int kind = (r + i) % 4;
    std::int32_t old_flags = (r % 2 == 0 ? kBit22 : 0) | (i << 4) | r;
    builder.Texture(kNames[kind], old_flags);
    new_flags.push_back(kNewFlags[kind] < 0 ? old_flags
                                            : ((old_flags & ~kBit22) | kNewFlags[kind]));
  }
  TestMap map;
  map.original = builder.Build();
  map.updated = map.original;
  const std::size_t t = builder.TexturesOffset();
  for (int r = 0; r < records; ++r) {
    testing::SetRecordFlags(map.updated, t, r, new_flags[r]);
  }
  return map;
}

class BatchParallelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(TARVOSE_MINI_PATH, dir_.File("tarvose_mini"));
    testing::WriteFile(dir_.File("surfaceflags.ini"), kDefinitions);
    testing::WriteFile(dir_.File("tarvose.lib"), kLibrary);
    std::filesystem::create_directory(dir_.File("maps"));
  }

  std::string MapPath(int i) const { return dir_.File("maps/m" + std::to_string(i) + ".bsp"); }

  // Starts one program per map name in `maps` at once and waits for all.
  std::vector<testing::ProcessResult> RunSideBySide(const std::vector<int>& maps) {
    testing::ProcessOptions options;
    options.cwd = dir_.path();
    std::vector<std::unique_ptr<testing::ChildProcess>> children;
    for (int i : maps) {
      children.push_back(std::make_unique<testing::ChildProcess>(
          dir_.File("tarvose_mini"), std::vector<std::string>{MapPath(i)}, options));
    }
    std::vector<testing::ProcessResult> results;
    for (auto& child : children) results.push_back(child->Wait());
    return results;
  }

  testing::TempDir dir_;
};

TEST_F(BatchParallelTest, EightMapsOfOneFolderAtOnce) {
  std::vector<TestMap> maps;
  std::vector<int> all;
  for (int i = 0; i < kPrograms; ++i) {
    maps.push_back(MakeMap(i));
    all.push_back(i);
  }
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kPrograms; ++i) testing::WriteFile(MapPath(i), maps[i].original);
    std::vector<testing::ProcessResult> results = RunSideBySide(all);
    for (int i = 0; i < kPrograms; ++i) {
      EXPECT_EQ(results[i].exit_code, 0) << "round " << round << ", map " << i << "\n"
                                         << results[i].output;
      EXPECT_TRUE(testing::ReadFile(MapPath(i)) == maps[i].updated)
          << "round " << round << ", map " << i;
    }
    EXPECT_EQ(testing::NamesIn(dir_.File("maps")).size(), static_cast<std::size_t>(kPrograms))
        << "round " << round;
  }
}

TEST_F(BatchParallelTest, EightRunsOnOneMapAtOnce) {
  // The update is the same whatever order the runs take: applying the
  // library to an updated map changes nothing.
  const TestMap map = MakeMap(3);
  for (int round = 0; round < kRounds; ++round) {
    testing::WriteFile(MapPath(3), map.original);
    std::vector<testing::ProcessResult> results = RunSideBySide(std::vector<int>(kPrograms, 3));
    for (const testing::ProcessResult& r : results) {
      EXPECT_EQ(r.exit_code, 0) << "round " << round << "\n" << r.output;
    }
    EXPECT_TRUE(testing::ReadFile(MapPath(3)) == map.updated) << "round " << round;
  }
}

}  // namespace
}  // namespace tarvo
