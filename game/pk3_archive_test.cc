#include "game/pk3_archive.h"

#include <gtest/gtest.h>

#include "testing/fault_env.h"
#include "testing/memory_env.h"
#include "testing/picture_fixtures.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteZip;
using testing::ZipEntry;

// The bytes of a zip archive holding `entries`.
std::string ZipBytes(const std::vector<ZipEntry>& entries) {
  TempDir dir;
  WriteZip(dir.File("a.pk3"), entries);
  return ReadFile(dir.File("a.pk3"));
}

void PutLE4(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

class Pk3ArchiveTest : public ::testing::Test {
 protected:
  std::unique_ptr<Pk3Archive> OpenBytes(const std::string& bytes) {
    env_.PutFile("game.pk3", bytes);
    return Pk3Archive::Open(env_, "game.pk3");
  }
  MemoryEnv env_;
};

TEST_F(Pk3ArchiveTest, ListsFilesAndReadsThem) {
  auto archive = OpenBytes(ZipBytes({{"textures/", ""},
                                     {"textures/a/B.tga", "tga bytes"},
                                     {"scripts/x.shader", "x { }", false}}));
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->FileNames(),
            (std::vector<std::string>{"textures/a/B.tga", "scripts/x.shader"}));
  EXPECT_EQ(archive->Read("textures/a/B.tga", 100), "tga bytes");
  EXPECT_EQ(archive->Read("scripts/x.shader", 100), "x { }");
  EXPECT_EQ(archive->Read("textures/a/b.tga", 100), std::nullopt);  // exact names only
  EXPECT_EQ(archive->Read("missing", 100), std::nullopt);
}

TEST_F(Pk3ArchiveTest, DamagedArchivesDoNotOpen) {
  const std::string good = ZipBytes({{"textures/a.tga", std::string(5000, 'x')}});
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"not a zip file", "This is a text file, not an archive.\n"},
      {"truncated before its directory", good.substr(0, good.size() / 2)},
      {"without its last bytes", good.substr(0, good.size() - 5)},
      {"directory overwritten", good.substr(0, good.size() - 40) + std::string(40, '\xFF')},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenBytes(c.bytes), nullptr) << c.what;
  EXPECT_EQ(Pk3Archive::Open(env_, "absent.pk3"), nullptr);
}

TEST_F(Pk3ArchiveTest, AnEmptyFileIsAnEmptyArchive) {
  auto archive = OpenBytes("");
  ASSERT_NE(archive, nullptr);
  EXPECT_TRUE(archive->FileNames().empty());
}

TEST_F(Pk3ArchiveTest, DamagedEntryReadsAsNothingAndTheOthersStillRead) {
  std::string bytes = ZipBytes({{"a.tga", std::string(20000, 'a')}, {"b.tga", "bee"}});
  // Change compressed bytes of the first entry (after its 30-byte header
  // and name): the content fails its check or does not inflate.
  for (std::size_t i = 40; i < 50; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  auto archive = OpenBytes(bytes);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->Read("a.tga", 1 << 20), std::nullopt);
  EXPECT_EQ(archive->Read("b.tga", 1 << 20), "bee");
}

TEST_F(Pk3ArchiveTest, ZipBombReadsAsNothing) {
  const std::size_t big = 8 << 20;
  const std::string honest = ZipBytes({{"bomb.tga", std::string(big, '\0')}});
  ASSERT_LT(honest.size(), 64u * 1024);
  {
    auto archive = OpenBytes(honest);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->Read("bomb.tga", 1 << 20), std::nullopt);
    EXPECT_EQ(archive->Read("bomb.tga", big)->size(), big);
  }
  // The same archive claiming the entry holds 100 bytes, in its local
  // header and in its directory: reading still stops at the limit.
  std::string lying = honest;
  PutLE4(lying, 22, 100);
  const std::size_t directory = lying.find("PK\x01\x02");
  ASSERT_NE(directory, std::string::npos);
  PutLE4(lying, directory + 24, 100);
  auto archive = OpenBytes(lying);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->Read("bomb.tga", 1 << 20), std::nullopt);
}

TEST(Pk3ArchiveFaultTest, FailingReadsGiveNothingInsteadOfThrowing) {
  TempDir dir;
  WriteZip(dir.File("a.pk3"), {{"a.tga", std::string(300000, 'a'), false}});
  for (int n = 1; n <= 6; ++n) {
    FaultEnv env(Env::Default());
    env.FailAt(FaultPoint::kRead, n);
    std::unique_ptr<Pk3Archive> archive = Pk3Archive::Open(env, dir.File("a.pk3"));
    const std::optional<std::string> bytes =
        archive ? archive->Read("a.tga", 1 << 20) : std::nullopt;
    if (env.Fired() == 0) {
      EXPECT_EQ(bytes, std::string(300000, 'a')) << "read " << n;
    } else {
      EXPECT_EQ(bytes, std::nullopt) << "read " << n;
    }
  }
  FaultEnv env(Env::Default());
  env.FailAt(FaultPoint::kOpen, 1);
  EXPECT_EQ(Pk3Archive::Open(env, dir.File("a.pk3")), nullptr);
}

}  // namespace
}  // namespace tarvo
