// The map update on file systems that share blocks between files (XFS made
// with reflink, btrfs), in loop-mounted images: the copy is a clone of the
// map, with only the changed flags words written into it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "mapedit/map_updater.h"
#include "mapedit/test_parms.h"
#include "testing/loop_file_system.h"
#include "testing/map_builder.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::MapBuilder;

// A 4 MiB map whose texture "a" gets Metal.
std::string Map() {
  return MapBuilder()
      .Lump(0, testing::PseudoRandomBytes(2 << 20, 3))
      .Texture("a", 0)
      .Texture("b", 5)
      .Lump(13, testing::PseudoRandomBytes(2 << 20, 4))
      .Build();
}

CopyWay Update(const std::string& map) {
  StringList library;
  library.Add("a=Metal");
  CopyWay way = CopyWay::kStream;
  UpdateMapFlags(Env::Default(), map, library, MetalAndWoodParms(), {}, &way);
  return way;
}

// The bytes of the file's extents that the file system marks as shared
// with another file (FIEMAP).
std::int64_t SharedBytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0) << path;
  constexpr unsigned kExtents = 256;
  std::vector<char> space(sizeof(fiemap) + kExtents * sizeof(fiemap_extent));
  auto* map = reinterpret_cast<fiemap*>(space.data());
  map->fm_start = 0;
  map->fm_length = FIEMAP_MAX_OFFSET;
  map->fm_flags = FIEMAP_FLAG_SYNC;
  map->fm_extent_count = kExtents;
  EXPECT_EQ(::ioctl(fd, FS_IOC_FIEMAP, map), 0) << path;
  ::close(fd);
  std::int64_t shared = 0;
  for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
    if (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_SHARED) {
      shared += static_cast<std::int64_t>(map->fm_extents[i].fe_length);
    }
  }
  return shared;
}

TEST(MapUpdaterCloneTest, OnXfsAndBtrfsTheMapIsClonedKeepingBytesAndAttributes) {
  // The same update on this machine's temporary folder: the bytes to get.
  testing::TempDir here;
  testing::WriteFile(here.File("m.bsp"), Map());
  Update(here.File("m.bsp"));
  const std::string expected = testing::ReadFile(here.File("m.bsp"));
  ASSERT_FALSE(expected == Map());

  std::string skipped;
  for (const char* type : {"xfs", "btrfs"}) {
    SCOPED_TRACE(type);
    testing::LoopFileSystem fs(type, 320);
    if (!fs.why_not().empty()) {
      std::printf("%s skipped: %s\n", type, fs.why_not().c_str());
      skipped += std::string(type) + ": " + fs.why_not() + "; ";
      continue;
    }
    const std::string map = fs.path() + "m.bsp";
    testing::WriteFile(map, Map());
    std::optional<uid_t> owner = testing::UnprivilegedUser();
    ASSERT_TRUE(owner.has_value());
    ASSERT_EQ(::chown(map.c_str(), *owner, static_cast<gid_t>(*owner)), 0);
    ASSERT_EQ(::chmod(map.c_str(), 0640), 0);
    ASSERT_EQ(::setxattr(map.c_str(), "user.tarvose.origin", "team", 4, 0), 0);
    // A second name keeps the old map, so the new one's blocks are shared.
    std::filesystem::create_hard_link(map, fs.path() + "old.bsp");

    EXPECT_EQ(Update(map), CopyWay::kClone);
    EXPECT_TRUE(testing::ReadFile(map) == expected);
    EXPECT_TRUE(testing::ReadFile(fs.path() + "old.bsp") == Map());
    struct stat st {};
    ASSERT_EQ(::stat(map.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, *owner);
    EXPECT_EQ(st.st_gid, static_cast<gid_t>(*owner));
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    char value[16];
    EXPECT_EQ(::getxattr(map.c_str(), "user.tarvose.origin", value, sizeof value), 4);
    EXPECT_EQ(std::string(value, 4), "team");
    // All but the block holding the changed word is shared.
    const std::int64_t shared = SharedBytes(map);
    std::printf("%s: %lld of %zu bytes of the new map shared with the old one\n", type,
                static_cast<long long>(shared), expected.size());
    EXPECT_GE(shared, static_cast<std::int64_t>(expected.size()) - (1 << 20));
    EXPECT_EQ(testing::NamesIn(fs.path()).size(), 2u);  // no copy left
  }
  if (skipped.size() > 0 && skipped.find("xfs") != std::string::npos &&
      skipped.find("btrfs") != std::string::npos) {
    GTEST_SKIP() << skipped;
  }
}

}  // namespace
}  // namespace tarvo
