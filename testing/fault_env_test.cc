#include "testing/fault_env.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/io_error.h"
#include "testing/memory_env.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

// Opens "a" for writing, writes twice, gives it its own attributes again,
// flushes, closes, renames it to "b", flushes the folder (held open) and
// removes "b": one or two calls of every point.
void Work(Env& env) {
  auto f = env.Open("a", OpenMode::kTruncate);
  WriteAll(*f, "1234", 4);
  WriteAll(*f, "5678", 4);
  f->SetAttributes(f->Attributes());
  f->Sync();
  f->Close();
  auto r = env.Open("a", OpenMode::kRead);
  char buffer[8];
  ReadExactly(*r, buffer, 8);
  // This file system refuses both: nothing happens.
  r->CloneFrom(*r);
  r->CopyInKernelFrom(*r, 8);
  r->Close();
  env.Rename("a", "b");
  env.OpenFolder("", FolderLinks::kAny)->Sync();
  env.Remove("b");
}

TEST(FaultEnvTest, PathFaultsFailEveryCallOnTheirPathUntilReset) {
  MemoryEnv base;
  base.PutFile("a", "x");
  base.PutFile("c", "y");
  FaultEnv env(base);
  env.FailPath(FaultPoint::kOpen, "a", OpenMode::kRead);
  env.FailPath(FaultPoint::kRename, "b");
  for (int i = 0; i < 2; ++i) EXPECT_THROW(env.Open("a", OpenMode::kRead), IoError);
  // Another mode, another path: through.
  env.Open("a", OpenMode::kReadWrite)->Close();
  env.Open("c", OpenMode::kRead)->Close();
  EXPECT_THROW(env.Rename("c", "b"), IoError);
  EXPECT_THROW(env.OpenFolder("", FolderLinks::kAny)->Rename("c", "b"), IoError);
  EXPECT_EQ(base.GetFile("c"), "y");
  EXPECT_EQ(env.Fired(), 4);
  // Every new file fails while asked, in the Env and in its folders.
  env.FailCreate(true);
  EXPECT_THROW(env.CreateNew("d"), IoError);
  bool named = false;
  EXPECT_THROW(env.OpenFolder("", FolderLinks::kAny)->CreateTemporary("d", named), IoError);
  env.FailCreate(false);
  EXPECT_NE(env.CreateNew("d"), nullptr);
  env.Reset();
  env.Open("a", OpenMode::kRead)->Close();
  env.Rename("c", "b");
  EXPECT_EQ(base.GetFile("b"), "y");
}

TEST(FaultEnvTest, CountsEveryCallAndPassesItOn) {
  MemoryEnv base;
  FaultEnv env(base);
  Work(env);
  const std::pair<FaultPoint, int> expected[] = {
      {FaultPoint::kOpen, 2},          {FaultPoint::kRead, 1},
      {FaultPoint::kWrite, 2},         {FaultPoint::kSync, 1},
      {FaultPoint::kClose, 2},         {FaultPoint::kRename, 1},
      {FaultPoint::kRemove, 1},        {FaultPoint::kSyncFolder, 1},
      {FaultPoint::kGetAttributes, 1}, {FaultPoint::kSetAttributes, 1},
      {FaultPoint::kClone, 1},         {FaultPoint::kKernelCopy, 1},
  };
  for (auto [point, n] : expected) {
    EXPECT_EQ(env.Calls(point), n) << FaultPointName(point);
    EXPECT_EQ(env.Done(point), n) << FaultPointName(point);
  }
  EXPECT_EQ(env.Fired(), 0);
  EXPECT_TRUE(base.FilePaths().empty());
  env.Reset();
  EXPECT_EQ(env.Calls(FaultPoint::kOpen), 0);
}

TEST(FaultEnvTest, TheChosenCallFailsLikeTheRealOne) {
  for (int p = 0; p < kFaultPointCount; ++p) {
    FaultPoint point = static_cast<FaultPoint>(p);
    for (int n = 1; n <= 2; ++n) {
      MemoryEnv base;
      FaultEnv env(base);
      env.FailAt(point, n);
      bool expect_failure = n == 1 || point == FaultPoint::kOpen || point == FaultPoint::kWrite ||
                            point == FaultPoint::kClose;
      try {
        Work(env);
        EXPECT_FALSE(expect_failure) << FaultPointName(point) << " " << n;
      } catch (const IoError& e) {
        EXPECT_TRUE(expect_failure) << FaultPointName(point) << " " << n;
        EXPECT_NE(e.message().find("injected"), std::string::npos) << e.what();
        EXPECT_FALSE(e.path().empty() && point != FaultPoint::kSyncFolder) << e.what();
        // The failed call did nothing; the ones before it were done.
        EXPECT_EQ(env.Calls(point), n);
        EXPECT_EQ(env.Done(point), n - 1);
      }
      EXPECT_EQ(env.Fired(), expect_failure ? 1 : 0);
    }
  }
}

TEST(FaultEnvTest, ShortCallsMoveHalfTheBytes) {
  MemoryEnv base;
  FaultEnv env(base);
  env.FailAt(FaultPoint::kWrite, 1, FaultKind::kShort);
  env.FailAt(FaultPoint::kRead, 2, FaultKind::kShort);
  auto f = env.Open("f", OpenMode::kCreate);
  EXPECT_EQ(f->Write("abcdef", 6), 3u);
  EXPECT_EQ(base.GetFile("f"), "abc");
  WriteAll(*f, "ABCDEF", 6);  // the next call is whole again
  EXPECT_EQ(base.GetFile("f"), "abcABCDEF");
  f->Seek(0);
  char buffer[6];
  EXPECT_EQ(f->Read(buffer, 2), 2u);
  EXPECT_EQ(f->Read(buffer, 6), 3u);
  EXPECT_EQ(std::string(buffer, 3), "cAB");
  EXPECT_EQ(env.Fired(), 2);
}

TEST(FaultEnvTest, AFailedCloseStillReleasesTheFile) {
  MemoryEnv base;
  FaultEnv env(base);
  env.FailAt(FaultPoint::kClose, 1);
  auto f = env.Open("f", OpenMode::kCreate);
  ASSERT_TRUE(f->TryLockExclusive());
  EXPECT_THROW(f->Close(), IoError);
  EXPECT_THROW(f->Size(), IoError);
  auto g = env.Open("f", OpenMode::kCreate);
  EXPECT_TRUE(g->TryLockExclusive());  // the lock went with the failed close
}

// Calls FaultEnv does not count still reach the Env it wraps.
TEST(FaultEnvTest, PassesOnTheCallsItDoesNotChange) {
  MemoryEnv base;
  base.SetCurrentFolder("/home/me");
  base.SetExecutablePath("/opt/tool/bin/tool");
  FaultEnv env(base);
  EXPECT_EQ(env.CurrentFolder(), "/home/me");
  EXPECT_EQ(env.ExecutablePath(), "/opt/tool/bin/tool");
  EXPECT_EQ(env.ResolveLinks("maps/m1.bsp"), "maps/m1.bsp");
}

#ifndef _WIN32  // symbolic links on Windows need a privilege, MinGW makes none
TEST(FaultEnvTest, FollowsLinksOfTheRealFileSystem) {
  testing::TempDir dir;
  std::string real = dir.File("real");
  { auto f = Env::Default().Open(real, OpenMode::kTruncate); }
  std::filesystem::create_symlink(real, dir.File("link"));
  FaultEnv env(Env::Default());
  EXPECT_EQ(env.ResolveLinks(dir.File("link")), Env::Default().ResolveLinks(dir.File("link")));
  EXPECT_NE(env.ResolveLinks(dir.File("link")), dir.File("link"));
}
#endif

}  // namespace
}  // namespace tarvo
