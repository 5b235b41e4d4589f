#include "testing/memory_env.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/io_error.h"

namespace tarvo {
namespace {

std::string ReadAll(File& file) {
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  file.Seek(0);
  ReadExactly(file, bytes.data(), bytes.size());
  return bytes;
}

TEST(MemoryEnvTest, OpenModesKeepOrEmptyTheContent) {
  MemoryEnv env;
  env.PutFile("/d/a", "hello");
  {
    auto f = env.Open("/d/a", OpenMode::kReadWrite);
    f->Seek(1);
    WriteAll(*f, "EL", 2);
    EXPECT_EQ(ReadAll(*f), "hELlo");
    f->Seek(7);  // past the end: the gap reads as NUL bytes
    WriteAll(*f, "!", 1);
  }
  EXPECT_EQ(env.GetFile("/d/a"), std::string("hELlo\0\0!", 8));
  env.Open("/d/a", OpenMode::kCreate)->Close();
  EXPECT_EQ(env.GetFile("/d/a")->size(), 8u);
  auto t = env.Open("/d/a", OpenMode::kTruncate);
  EXPECT_EQ(env.GetFile("/d/a"), "");
  char c;
  EXPECT_THROW(t->Read(&c, 1), IoError);  // opened for writing only
  auto r = env.Open("/d/a", OpenMode::kRead);
  EXPECT_THROW(r->Write("x", 1), IoError);
  EXPECT_EQ(r->Read(&c, 1), 0u);
}

TEST(MemoryEnvTest, RefusesWhatTheRealFileSystemRefuses) {
  MemoryEnv env;
  env.AddFolder("/maps");
  env.PutFile("/maps/ro.bsp", "x", 0444);
  struct Case {
    std::string path;
    OpenMode mode;
  } cases[] = {
      {"/maps/missing", OpenMode::kRead},
      {"/maps/missing", OpenMode::kReadWrite},
      {"/maps/missing", OpenMode::kReadBeforeReplace},
      {"/nofolder/new", OpenMode::kCreate},
      {"/nofolder/new", OpenMode::kTruncate},
      {"/maps", OpenMode::kRead},
      {"/maps/ro.bsp", OpenMode::kReadWrite},
      {"/maps/ro.bsp", OpenMode::kReadBeforeReplace},
      {"/maps/ro.bsp", OpenMode::kTruncate},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(env.Open(c.path, c.mode), IoError) << c.path;
  }
  EXPECT_EQ(ReadAll(*env.Open("/maps/ro.bsp", OpenMode::kRead)), "x");
  EXPECT_EQ(env.GetFile("/maps/ro.bsp"), "x");
  EXPECT_FALSE(env.FileExists("/nofolder/new"));
  EXPECT_THROW(env.Remove("/maps/missing"), IoError);
  EXPECT_THROW(env.Rename("/maps/missing", "/maps/b"), IoError);
  EXPECT_THROW(env.Rename("/maps/ro.bsp", "/nofolder/b"), IoError);
  EXPECT_THROW(env.SyncFolder("/nofolder/"), IoError);
  env.SyncFolder("/maps/");
  env.SyncFolder("");
  EXPECT_THROW(env.CreateFolder("/nofolder/new"), IoError);
  EXPECT_THROW(env.CreateFolder("/maps/ro.bsp"), IoError);
  env.CreateFolder("/maps");  // already there
  env.CreateFolder("/maps/new/");
  EXPECT_TRUE(env.DirectoryExists("/maps/new"));
  env.PutFile("/maps/new/f", "y");
  EXPECT_EQ(env.GetFile("/maps/new/f"), "y");
  // A shared folder is marked so; one already there keeps what it was.
  env.CreateSharedFolder("/maps/shared/");
  EXPECT_TRUE(env.DirectoryExists("/maps/shared"));
  EXPECT_TRUE(env.SharedFolder("/maps/shared"));
  env.CreateSharedFolder("/maps/new");
  EXPECT_FALSE(env.SharedFolder("/maps/new"));
  EXPECT_THROW(env.CreateSharedFolder("/nofolder/new"), IoError);
  EXPECT_FALSE(env.SharedFolder("/nofolder/new"));
}

TEST(MemoryEnvTest, CreateNewMakesOnlyNewNamesAndKeepsAttributes) {
  MemoryEnv env;
  env.AddFolder("/maps");
  env.PutFile("/maps/m.bsp", "old", 0640);
  EXPECT_EQ(env.CreateNew("/maps/m.bsp"), nullptr);
  EXPECT_EQ(env.CreateNew("/maps"), nullptr);
  EXPECT_THROW(env.CreateNew("/nofolder/new"), IoError);
  std::unique_ptr<File> created = env.CreateNew("/maps/new");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Mode(), 0600u);
  FileAttributes old = env.Open("/maps/m.bsp", OpenMode::kRead)->Attributes();
  EXPECT_TRUE(old.exists);
  EXPECT_EQ(old.mode, 0640u);
  created->SetAttributes(old);
  EXPECT_EQ(created->Mode(), 0640u);
  EXPECT_EQ(env.GetFile("/maps/m.bsp"), "old");
  EXPECT_FALSE(env.NewFileAttributes().exists);
}

TEST(MemoryEnvTest, OpenFilesOutliveRenameAndRemove) {
  MemoryEnv env;
  env.PutFile("old", "old");
  env.PutFile("new", "new");
  auto id_new = env.IdentityOf("new");
  auto held = env.Open("old", OpenMode::kRead);
  env.Rename("new", "old");
  EXPECT_EQ(env.IdentityOf("old"), id_new);
  EXPECT_FALSE(env.IdentityOf("new").has_value());
  EXPECT_EQ(ReadAll(*held), "old");  // the replaced file, still open
  EXPECT_NE(held->Identity(), *id_new);
  env.Remove("old");
  EXPECT_EQ(env.FilePaths(), std::vector<std::string>{});
}

TEST(MemoryEnvTest, LocksBelongToOneOpenFileUntilItCloses) {
  MemoryEnv env;
  auto a = env.Open("t", OpenMode::kCreate);
  auto b = env.Open("t", OpenMode::kCreate);
  EXPECT_TRUE(a->TryLockExclusive());
  EXPECT_TRUE(a->TryLockExclusive());  // again by the holder
  EXPECT_FALSE(b->TryLockExclusive());
  EXPECT_FALSE(LockExclusiveWithin(*b, std::chrono::milliseconds(20)));
  a->Close();
  EXPECT_TRUE(b->TryLockExclusive());
  b.reset();  // closing by destruction releases it too
  a = env.Open("t", OpenMode::kCreate);
  EXPECT_TRUE(a->TryLockExclusive());
  a->Close();
  EXPECT_THROW(a->Size(), IoError);  // a closed file is no file any more
}

TEST(MemoryEnvTest, ModesExistenceAndFind) {
  MemoryEnv env;
  env.AddFolder("/q3/baseq3/");
  env.PutFile("/q3/quake3", "");
  env.PutFile("/q3/.hidden", "");
  env.PutFile("/q3/baseq3/pak0.pk3", "");
  {
    auto f = env.Open("/q3/quake3", OpenMode::kReadWrite);
    f->SetMode(0100755);
    EXPECT_EQ(f->Mode(), 0755u);
  }
  EXPECT_TRUE(env.FileExists("/q3/quake3"));
  EXPECT_FALSE(env.FileExists("/q3/baseq3"));
  EXPECT_TRUE(env.DirectoryExists("/q3/baseq3"));
  EXPECT_TRUE(env.DirectoryExists("/q3"));
  EXPECT_FALSE(env.DirectoryExists("/q3/quake3"));
  std::vector<std::string> names;
  for (const DirEntry& e : env.Find("/q3/*")) {
    names.push_back(e.name + (e.is_directory ? "/" : "") + (e.hidden ? "h" : ""));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hiddenh", "baseq3/", "quake3"}));
  EXPECT_EQ(env.Find("/q3/baseq3/pak0.pk3").size(), 1u);
  EXPECT_TRUE(env.Find("/q3/none").empty());
  EXPECT_TRUE(env.Find("/none/*").empty());
  env.SetExecutablePath("/opt/t/prog");
  EXPECT_EQ(env.ExecutablePath(), "/opt/t/prog");
}

}  // namespace
}  // namespace tarvo
