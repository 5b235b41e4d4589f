// tarvose_mini in process, on an Env that notes every call through which a
// file could be written: a dry run and a check write nothing and open no
// map for writing; an update that would change no flags word makes no new
// file and replaces nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "batch/batch_run.h"
#include "testing/fixtures.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"
#include "testing/write_watching_env.h"

namespace tarvo {
namespace {

using testing::MapBuilder;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

TEST(BatchNoWriteTest, LookingAndUpdatingWhatIsUpToDateWriteNothing) {
  testing::TempDir dir;
  MapBuilder builder;
  builder.Texture("tex/wall", kBit20 | 4).Texture("tex/floor", 0);
  const std::string old_map = builder.Build();
  std::string new_map = old_map;
  testing::SetRecordFlags(new_map, builder.TexturesOffset(), 0, kBit21 | 4);
  testing::SetRecordFlags(new_map, builder.TexturesOffset(), 1, kBit20);
  const std::string a = dir.File("a.bsp"), b = dir.File("b.bsp");
  testing::WriteFile(dir.File("s.ini"), testing::kDefinitions);
  testing::WriteFile(dir.File("t.lib"), "tex/wall = Wood\r\ntex/floor = Metal\r\n");
  const std::string lib = "/lib:" + dir.File("t.lib"), surf = "--surf=" + dir.File("s.ini");

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::vector<std::string> writes;
  } cases[] = {
      {{"--dry-run", a, b, lib, surf}, 0, {}},
      {{"/dryrun", a, lib, surf}, 0, {}},
      {{"--check", a, b, lib, surf}, 3, {}},
      {{"/check", "/debug", b, lib, surf}, 0, {}},
      // The header check opens the map as the update would, and that is
      // all: no folder opened, no file made, nothing renamed.
      {{b, lib, surf}, 0, {"open for writing " + b}},
      {{b, "/debug", b, lib, surf}, 0, {"open for writing " + b, "open for writing " + b}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    testing::WriteFile(a, old_map);
    testing::WriteFile(b, new_map);
    testing::WriteWatchingEnv env(Env::Default());
    std::ostringstream out;
    std::istringstream in;
    EXPECT_EQ(RunBatch(env, c.args, out, in), c.exit_code) << out.str();
    EXPECT_EQ(env.writes, c.writes) << out.str();
    EXPECT_TRUE(testing::ReadFile(a) == old_map);
    EXPECT_TRUE(testing::ReadFile(b) == new_map);
  }

  // The same Env sees an update that changes a word write its map.
  testing::WriteFile(a, old_map);
  testing::WriteWatchingEnv env(Env::Default());
  std::ostringstream out;
  std::istringstream in;
  EXPECT_EQ(RunBatch(env, {a, lib, surf}, out, in), 0) << out.str();
  EXPECT_GT(env.writes.size(), 1u);
  EXPECT_TRUE(testing::ReadFile(a) == new_map);
}

}  // namespace
}  // namespace tarvo
