#include "platform/file_copy.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "testing/fault_env.h"
#include "testing/memory_env.h"

namespace tarvo {
namespace {

// More than two of the copy's blocks, not a whole number of them.
std::string Content() {
  std::string bytes((5 << 19) + 3, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
  return bytes;
}

TEST(CopyFileWholeTest, CopiesEveryByteAndThePermissionBits) {
  MemoryEnv env;
  env.AddFolder("/maps");
  env.AddFolder("/game/maps");
  env.PutFile("/maps/m1.bsp", Content(), 0640);
  env.PutFile("/game/maps/m1.bsp", "old");
  CopyFileWhole(env, "/maps/m1.bsp", "/game/maps/m1.bsp");
  EXPECT_EQ(env.GetFile("/game/maps/m1.bsp"), Content());
  EXPECT_EQ(env.Open("/game/maps/m1.bsp", OpenMode::kRead)->Mode(), 0640u);
  EXPECT_EQ(env.FilePaths(), (std::vector<std::string>{"/game/maps/m1.bsp", "/maps/m1.bsp"}));
}

// What killed copies to the name left goes (one still open, as a live
// writer's, stays); names of other maps stay.
TEST(CopyFileWholeTest, TheCopiesThatKilledCopiesLeftGo) {
  for (bool target_exists : {false, true}) {
    MemoryEnv env;
    env.AddFolder("/maps");
    env.AddFolder("/game/maps");
    env.PutFile("/maps/m1.bsp", "map");
    if (target_exists) env.PutFile("/game/maps/m1.bsp", "old");
    env.PutFile("/game/maps/.m1.bsp.0123456789.tmp", "a killed copy");
    env.PutFile("/game/maps/.m1.bsp.abcdefghij.tmp", "a live copy");
    env.PutFile("/game/maps/.m2.bsp.0123456789.tmp", "another map's");
    std::unique_ptr<File> live = env.Open("/game/maps/.m1.bsp.abcdefghij.tmp", OpenMode::kRead);
    CopyFileWhole(env, "/maps/m1.bsp", "/game/maps/m1.bsp");
    EXPECT_EQ(env.GetFile("/game/maps/m1.bsp"), "map");
    EXPECT_EQ(env.FilePaths(), (std::vector<std::string>{"/game/maps/.m1.bsp.abcdefghij.tmp",
                                                         "/game/maps/.m2.bsp.0123456789.tmp",
                                                         "/game/maps/m1.bsp", "/maps/m1.bsp"}))
        << target_exists;
  }
}

TEST(CopyFileWholeTest, AFailureAnywhereLeavesTheTargetAsItWas) {
  for (FaultPoint point : {FaultPoint::kOpen, FaultPoint::kRead, FaultPoint::kWrite,
                           FaultPoint::kSync, FaultPoint::kClose, FaultPoint::kRename,
                           FaultPoint::kGetAttributes, FaultPoint::kSetAttributes}) {
    for (bool target_exists : {false, true}) {
      MemoryEnv base;
      base.AddFolder("/maps");
      base.PutFile("/maps/m1.bsp", Content());
      if (target_exists) base.PutFile("/maps/copy.bsp", "old");
      FaultEnv env(base);
      for (int n = 1;; ++n) {
        env.Reset();
        env.FailAt(point, n);
        try {
          CopyFileWhole(env, "/maps/m1.bsp", "/maps/copy.bsp");
        } catch (const IoError&) {
        }
        if (env.Fired() == 0) break;  // every call of the point has failed once
        EXPECT_EQ(base.GetFile("/maps/copy.bsp"),
                  target_exists ? std::optional<std::string>("old") : std::nullopt)
            << FaultPointName(point) << " " << n;
        EXPECT_FALSE(base.GetFile("/maps/copy.bsp.new")) << FaultPointName(point) << " " << n;
      }
      EXPECT_EQ(base.GetFile("/maps/copy.bsp"), Content()) << FaultPointName(point);
    }
  }
}

}  // namespace
}  // namespace tarvo
