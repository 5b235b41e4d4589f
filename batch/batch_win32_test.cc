// tarvose_mini on Windows when the map cannot be replaced: another program
// holds it open (an editor, the game) and Windows refuses to replace an
// open file. The run must fail clearly and leave the map as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/win32_text.h"
#include "testing/fixtures.h"
#include "testing/killed_runs.h"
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

TEST_F(BatchWin32Test, AReadOnlyMapIsRefusedAndKept) {
  const std::string map = dir_.File("m1.bsp");
  testing::WriteFile(map, map_);
  ASSERT_TRUE(SetFileAttributesW(WideFromText(map).c_str(), FILE_ATTRIBUTE_READONLY));
  testing::ProcessResult r = testing::RunProcess(program_, {"m1"}, "", dir_.path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("*** Failure: open "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(Win32 error 5)"), std::string::npos) << r.output;
  EXPECT_TRUE(testing::ReadFile(map) == map_);
  EXPECT_EQ(GetFileAttributesW(WideFromText(map).c_str()) & FILE_ATTRIBUTE_READONLY,
            DWORD{FILE_ATTRIBUTE_READONLY});
  EXPECT_EQ(
      testing::NamesIn(dir_.path()),
      (std::vector<std::string>{"m1.bsp", "surfaceflags.ini", "tarvose.lib", "tarvose_mini.exe"}));

  // Writable again, it is updated.
  ASSERT_TRUE(SetFileAttributesW(WideFromText(map).c_str(), FILE_ATTRIBUTE_NORMAL));
  r = testing::RunProcess(program_, {"m1"}, "", dir_.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_FALSE(testing::ReadFile(map) == map_);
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
  const std::string folder = "Karten", name =
                                           "\xC3\x9C"
                                           "bung \xCE\xA9\xE6\x97\xA5";
  std::filesystem::create_directory(dir_.File(folder));
  const std::wstring wide_map = WideFromText(dir_.File(folder + "\\" + name + ".bsp"));
  {
    HANDLE file = CreateFileW(wide_map.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written;
    WriteFile(file, map_.data(), static_cast<DWORD>(map_.size()), &written, nullptr);
    CloseHandle(file);
  }
  testing::ProcessResult r = testing::RunProcess(program_, {folder + "\\" + name}, "", dir_.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // Messages to a pipe carry the name in UTF-8, as it was given.
  EXPECT_NE(r.output.find("> Loading map " + folder + "\\" + name + ".bsp\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("(1 texture(s) updated)"), std::string::npos) << r.output;
}

TEST_F(BatchWin32Test, TheProgramCarriesItsManifestIconAndVersion) {
  const std::wstring program = WideFromText(TARVOSE_MINI_PATH);
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << GetLastError();
  HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(manifest, nullptr) << "no manifest";
  const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                         SizeofResource(module, manifest));
  for (const char* setting :
       {"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "WindowsSettings\">true</longPathAware>", "WindowsSettings\">UTF-8</activeCodePage>",
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>"}) {
    EXPECT_NE(text.find(setting), std::string::npos) << setting << " is not in\n" << text;
  }
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr) << "no icon";
  FreeLibrary(module);

  DWORD ignored = 0;
  std::string info(GetFileVersionInfoSizeW(program.c_str(), &ignored), '\0');
  ASSERT_FALSE(info.empty()) << "no version";
  ASSERT_TRUE(
      GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
  void* value = nullptr;
  UINT size = 0;
  ASSERT_TRUE(
      VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\FileVersion", &value, &size));
  EXPECT_EQ(Utf8FromWide(static_cast<const wchar_t*>(value)), TARVOSE_VERSION);
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &size));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS));
  EXPECT_EQ(numbers, std::string(TARVOSE_VERSION).substr(0, numbers.size()));
}

TEST_F(BatchWin32Test, AMapDeeperThan400CharactersIsUpdated) {
  std::vector<std::wstring> folders;
  std::string folder = dir_.path();
  folder.pop_back();  // its final separator
  while (folder.size() < 400) {
    folder += "\\" + std::string(100, 'k');
    folders.push_back(LongPathForm(WideFromText(folder)));
    ASSERT_TRUE(CreateDirectoryW(folders.back().c_str(), nullptr));
  }
  const std::wstring map = LongPathForm(WideFromText(folder + "\\m1.bsp"));
  // Written and read here in the "\\?\" form: the C runtime's file calls
  // stop at 260 characters.
  auto write = [&](const std::string& bytes) {
    HANDLE file = CreateFileW(map.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  };
  auto read = [&] {
    std::string bytes(map_.size() * 2, '\0');
    HANDLE file =
        CreateFileW(map.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD got = 0;
    if (file != INVALID_HANDLE_VALUE) {
      ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
      CloseHandle(file);
    }
    bytes.resize(got);
    return bytes;
  };
  write(map_);
  testing::ProcessResult r = testing::RunProcess(program_, {folder + "\\m1"}, "", dir_.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("(1 texture(s) updated)"), std::string::npos) << r.output;
  const std::string updated = read();
  EXPECT_EQ(updated.size(), map_.size());
  EXPECT_FALSE(updated == map_);

  // Nothing beside the map but the lock file; then all of it goes.
  EXPECT_TRUE(DeleteFileW(map.c_str()));
  const std::wstring lock = LongPathForm(WideFromText(folder + "\\.tarvose.lock"));
  EXPECT_TRUE(DeleteFileW(lock.c_str()));
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    EXPECT_TRUE(RemoveDirectoryW(it->c_str())) << "something is left in a folder";
  }
}

// Killed by TerminateProcess at random moments, a run leaves the map, old
// or new, and the folder's lock file, nothing else: the copy is hidden and
// marked for deletion from the call after its creation until the rename.
// Two moments remain that no call closes: a kill between the creation and
// the mark leaves an empty hidden file, one inside the rename call a
// complete copy of the new map. Under Wine, whose calls are slow, each is
// hit about once in 150 to 300 kills; the next run removes such a file, so
// that after the kills one more run leaves the map and the lock alone. tools/test-windows.sh kills
// as many runs with SIGKILL from Linux (batch_wine_kill_test).
TEST_F(BatchWin32Test, KilledRunsLeaveNothingButTheMapAndTheLock) {
  // A map whose copy takes a while: 16 MiB around its one texture.
  testing::MapBuilder builder;
  builder.Lump(0, testing::PseudoRandomBytes(8 << 20, 7))
      .Texture("tex/wall", 0)
      .Lump(13, testing::PseudoRandomBytes(8 << 20, 8));
  testing::KilledRuns runs;
  runs.program = program_;
  runs.args = {"maps\\m1"};
  runs.cwd = dir_.path();
  runs.map = dir_.File("maps\\m1.bsp");
  runs.original = builder.Build();
  runs.kept = {".tarvose.lock"};
  std::filesystem::create_directory(dir_.File("maps"));
  const testing::ProcessResult r = testing::TimeOneRun(runs);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  ASSERT_FALSE(runs.updated == runs.original);

  runs.rounds = 50;
  runs.seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(runs.seed));
  const testing::KilledRunsReport report = testing::KillRuns(runs);
  EXPECT_EQ(report.faults, std::vector<std::string>{});
  EXPECT_LE(report.empty_copies + report.complete_copies, 4);
  std::printf(
      "%d runs killed by TerminateProcess within %lld ms: %d before the copy, %d during "
      "it, %d after the rename; left: %d empty, %d complete copies\n",
      runs.rounds, static_cast<long long>(runs.longest.count() / 1000), report.before,
      report.during, report.after, report.empty_copies, report.complete_copies);
}

}  // namespace
}  // namespace tarvo
