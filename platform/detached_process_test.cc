// Detached starts of small stand-in programs that the tests write.
#include "platform/detached_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::TempDir;
using testing::WriteFile;

// A program that waits for a word from the test, then tells the test where
// it runs, who its parent is, and its arguments. Both go through named
// pipes, so nothing depends on timing: if the start waited for the
// program, Start would never return.
class DetachedProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo(dir.File("go").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.File("said").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.File("tools dir"));
    WriteFile(
        program,
        "#!/bin/sh\n"
        "read word < '" +
            dir.File("go") +
            "'\n"
            "{ echo \"$word\"; pwd; echo \"$PPID\"; for a in \"$@\"; do echo \"[$a]\"; done; }"
            " > '" +
            dir.File("said") + "'\n");
    ::chmod(program.c_str(), 0755);
  }

  // What the program said once it was told to go.
  std::vector<std::string> Hear() {
    {
      std::ofstream go(dir.File("go"));
      go << "go\n";
    }
    std::vector<std::string> lines;
    std::ifstream said(dir.File("said"));
    for (std::string line; std::getline(said, line);) lines.push_back(line);
    return lines;
  }

  TempDir dir;
  std::string program = dir.File("tools dir/bspc");
};

TEST_F(DetachedProcessTest, StartsWithoutWaitingAndHandsArgumentsOverWhole) {
  const int result =
      StartDetached(program, {"-bsp2aas", dir.File("my maps/m 1.bsp"), "; rm -rf x", "$(echo no)"},
                    dir.File("tools dir"));
  EXPECT_EQ(result, kStartOk);
  std::vector<std::string> said = Hear();
  ASSERT_EQ(said.size(), 7u);
  EXPECT_EQ(said[0], "go");
  EXPECT_EQ(said[1], dir.File("tools dir"));
  // Its own session's: the wizard is not its parent.
  EXPECT_NE(said[2], std::to_string(::getpid()));
  EXPECT_EQ(said[3], "[-bsp2aas]");
  const std::string map = dir.File("my maps/m 1.bsp");
  EXPECT_EQ(said[4], "[" + map + "]");
  EXPECT_EQ(said[5], "[; rm -rf x]");
  EXPECT_EQ(said[6], "[$(echo no)]");
}

TEST_F(DetachedProcessTest, AnEmptyArgumentStaysAnArgument) {
  ASSERT_EQ(StartDetached(program, {"+set", "fs_game", "", "+devmap", "m1"}, dir.File("tools dir")),
            kStartOk);
  std::vector<std::string> said = Hear();
  ASSERT_EQ(said.size(), 8u);
  EXPECT_EQ(said[5], "[]");
}

TEST_F(DetachedProcessTest, FailedStartsGiveErrorCodes) {
  WriteFile(dir.File("plain"), "not a program\n");
  ::chmod(dir.File("plain").c_str(), 0644);
  WriteFile(dir.File("garbage"), std::string("\x7f"
                                             "ELF\x01\x02",
                                             6));
  ::chmod(dir.File("garbage").c_str(), 0755);
  struct Case {
    std::string program;
    std::string folder;
    int result;
  } cases[] = {
      {dir.File("missing"), dir.path(), kStartFileNotFound},
      {program, dir.File("no such folder"), kStartPathNotFound},
      {dir.File("plain/x"), dir.path(), kStartPathNotFound},
      {dir.File("tools dir"), dir.path(), kStartAccessDenied},
      {dir.File("garbage"), dir.path(), kStartBadFormat},
  };
  for (const Case& c : cases) {
    const int result = StartDetached(c.program, {}, c.folder);
    EXPECT_EQ(result, c.result) << c.program << " in " << c.folder;
    EXPECT_LE(result, kStartFailedLimit);
  }
}

TEST(StartErrorOfTest, MapsSystemErrorsToSmallCodes) {
  EXPECT_EQ(StartErrorOf(ENOENT, false), kStartFileNotFound);
  EXPECT_EQ(StartErrorOf(EACCES, false), kStartAccessDenied);
  EXPECT_EQ(StartErrorOf(ENOENT, true), kStartPathNotFound);
  EXPECT_EQ(StartErrorOf(EACCES, true), kStartAccessDenied);
  EXPECT_EQ(StartErrorOf(ENOEXEC, false), kStartBadFormat);
  EXPECT_EQ(StartErrorOf(EIO, false), kStartGeneralFailure);
}

}  // namespace
}  // namespace tarvo
