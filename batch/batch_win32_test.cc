// tarvose_mini on Windows when the map cannot be replaced: another program
// holds it open (an editor, the game) and Windows refuses to replace an
// open file. The run must fail clearly and leave the map as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32_text.h"
#include "testing/fixtures.h"
#include "testing/map_builder.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

// A folder with the program beside its definitions and library, and the
// one-texture map that the library changes.
class BatchWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(TARVOSE_MINI_PATH, program_);
    testing::WriteFile(dir_.File("surfaceflags.ini"), testing::kDefinitions);
    testing::WriteFile(dir_.File("tarvose.lib"), "tex/wall = Wood\r\n");
  }

  testing::TempDir dir_;
  const std::string program_ = dir_.File("tarvose_mini.exe");
  const std::string map_ = testing::MapBuilder().Texture("tex/wall", 0).Build();
};

TEST_F(BatchWin32Test, AMapHeldOpenByAnotherProgramIsLeftAsItWas) {
  // An editor that lets others read and write, a viewer that lets them
  // only read: neither lets the map be replaced, and the run gets as far
  // as the rename with both, since it only reads the map.
  for (DWORD share : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}, DWORD{FILE_SHARE_READ}}) {
    SCOPED_TRACE("shared " + std::to_string(share));
    testing::WriteFile(dir_.File("m1.bsp"), map_);
    HANDLE holder = CreateFileW(WideFromText(dir_.File("m1.bsp")).c_str(), GENERIC_READ, share,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    testing::ProcessResult r = testing::RunProcess(program_, {"m1"}, "", dir_.path());
    CloseHandle(holder);

    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("> Updating map... \n*** Failure: rename "), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Win32 error"), std::string::npos) << r.output;
    EXPECT_TRUE(testing::ReadFile(dir_.File("m1.bsp")) == map_);
    // Nothing of the run is left beside the map but the folder's lock file.
    EXPECT_EQ(testing::NamesIn(dir_.path()),
              (std::vector<std::string>{"m1.bsp", "surfaceflags.ini", "tarvose.lib",
                                        "tarvose_mini.exe"}));
  }

  // Once the other program lets go, the update goes through.
  testing::ProcessResult r = testing::RunProcess(program_, {"m1"}, "", dir_.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_FALSE(testing::ReadFile(dir_.File("m1.bsp")) == map_);
}

TEST_F(BatchWin32Test, AMapNamedToTheLimitOfANameIsUpdated) {
  // 255 characters, the most a name may have.
  const std::string name = std::string(251, 'm');
  testing::WriteFile(dir_.File(name + ".bsp"), map_);
  testing::ProcessResult r = testing::RunProcess(program_, {name}, "", dir_.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("(1 texture(s) updated)"), std::string::npos) << r.output;
  EXPECT_FALSE(testing::ReadFile(dir_.File(name + ".bsp")) == map_);
  EXPECT_EQ(testing::NamesIn(dir_.path()),
            (std::vector<std::string>{name + ".bsp", "surfaceflags.ini", "tarvose.lib",
                                      "tarvose_mini.exe"}));
}

TEST_F(BatchWin32Test, AMapNamedBeyondAsciiIsTakenFromTheCommandLineAsIs) {
  // "Karten\Übung Ω日" in UTF-8: characters of no single ANSI code page,
  // which only the UTF-16 command line carries.
  const std::string folder = "Karten", name = "\xC3\x9C" "bung \xCE\xA9\xE6\x97\xA5";
  std::filesystem::create_directory(dir_.File(folder));
  const std::wstring wide_map = WideFromText(dir_.File(folder + "\\" + name + ".bsp"));
  {
    HANDLE file = CreateFileW(wide_map.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written;
    WriteFile(file, map_.data(), static_cast<DWORD>(map_.size()), &written, nullptr);
    CloseHandle(file);
  }
  testing::ProcessResult r =
      testing::RunProcess(program_, {folder + "\\" + name}, "", dir_.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // Messages to a pipe carry the name in UTF-8, as it was given.
  EXPECT_NE(r.output.find("> Loading map " + folder + "\\" + name + ".bsp\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("(1 texture(s) updated)"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tarvo
