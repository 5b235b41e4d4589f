// tarvose_mini for Windows against tarvose_mini for Linux: the same runs on
// the same files under Wine and here must print the same lines, end with
// the same exit code and leave the same bytes in every map. Run by
// tools/test-windows.sh, which names the Windows program and its Wine:
//   TARVOSE_WINDOWS_MINI  the path of tarvose_mini.exe
//   TARVOSE_WINE_RUN      tools/wine-run.sh
//   TARVOSE_WINE_PREFIX   the Wine prefix to run it in
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "testing/fixtures.h"
#include "testing/map_builder.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::MapBuilder;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    ADD_FAILURE() << name << " is not set; tools/test-windows.sh sets it";
    return "";
  }
  return value;
}

// Every file of `folder` and below, by its path relative to it.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), folder).generic_string()] =
        testing::ReadFile(entry.path().string());
  }
  return files;
}

std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

// `text` with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Two folders with the same files: one for each program, beside its own
// definitions and library.
class BatchWindowsParityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_mini_ = Setting("TARVOSE_WINDOWS_MINI");
    wine_run_ = Setting("TARVOSE_WINE_RUN");
    wine_prefix_ = Setting("TARVOSE_WINE_PREFIX");
    ASSERT_FALSE(windows_mini_.empty() || wine_run_.empty() || wine_prefix_.empty());
  }

  // Puts `bytes` at `name` in both folders.
  void Put(const std::string& name, const std::string& bytes) {
    for (const std::string& side : {Linux(), Windows()}) {
      std::filesystem::create_directories(std::filesystem::path(side + name).parent_path());
      testing::WriteFile(side + name, bytes);
    }
  }

  // Runs both programs with `args` in their folders and compares.
  void ExpectSameRun(const std::vector<std::string>& args, const std::string& input = "") {
    SCOPED_TRACE(args.empty() ? "(no arguments)" : args[0]);
    std::filesystem::copy_file(TARVOSE_MINI_PATH, Linux() + "tarvose_mini",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(windows_mini_, Windows() + "tarvose_mini.exe",
                               std::filesystem::copy_options::overwrite_existing);
    testing::ProcessResult linux_run =
        testing::RunProcess(Linux() + "tarvose_mini", args, input, Linux());
    std::vector<std::string> wine_args = {wine_prefix_, Windows() + "tarvose_mini.exe"};
    wine_args.insert(wine_args.end(), args.begin(), args.end());
    testing::ProcessResult windows_run =
        testing::RunProcess(wine_run_, wine_args, input, Windows());

    EXPECT_EQ(windows_run.exit_code, linux_run.exit_code) << windows_run.output;
    // Windows ends its lines with CR LF, names its folder the way Wine
    // shows this machine's files (drive Z:), and the usage names the
    // program by its file.
    const std::string lines = Replaced(Replaced(windows_run.output, "\r\n", "\n"),
                                       "\ntarvose_mini.exe <", "\ntarvose_mini <");
    EXPECT_EQ(lines.find('\r'), std::string::npos) << "a line end other than CR LF";
    EXPECT_EQ(Replaced(windows_run.output, "\r\n", "").find('\n'), std::string::npos)
        << "a line end other than CR LF";
    EXPECT_EQ(Replaced(lines, WineFolder(), "<program folder>"),
              Replaced(linux_run.output, Linux(), "<program folder>"));
    std::map<std::string, std::string> linux_files = FilesBelow(Linux());
    std::map<std::string, std::string> windows_files = FilesBelow(Windows());
    linux_files.erase("tarvose_mini");
    windows_files.erase("tarvose_mini.exe");
    // On Windows the locks of a folder's maps are in one empty file of it,
    // which stays.
    for (auto it = windows_files.begin(); it != windows_files.end();) {
      const std::string& name = it->first;
      const bool lock = name == ".tarvose.lock" || name.ends_with("/.tarvose.lock");
      if (lock) {
        EXPECT_EQ(it->second, "") << name;
      }
      it = lock ? windows_files.erase(it) : std::next(it);
    }
    // The bundled text files differ in their line ends only.
    for (auto& [name, bytes] : windows_files) {
      if (name.ends_with(".ini") || name.ends_with(".lib")) bytes = Replaced(bytes, "\r\n", "\n");
    }
    for (auto& [name, bytes] : linux_files) {
      if (name.ends_with(".ini") || name.ends_with(".lib")) bytes = Replaced(bytes, "\r\n", "\n");
    }
    EXPECT_EQ(Names(windows_files), Names(linux_files));
    EXPECT_TRUE(windows_files == linux_files) << "the files differ after the run";
  }

  std::string Linux() const { return dir_.File("linux/"); }
  std::string Windows() const { return dir_.File("windows/"); }
  // The Windows folder as the program under Wine sees it.
  std::string WineFolder() const { return "Z:" + Replaced(Windows(), "/", "\\"); }

  testing::TempDir dir_;
  std::string windows_mini_, wine_run_, wine_prefix_;
};

// The map and the data files of the process tests.
MapBuilder ProcessTestMap() {
  MapBuilder builder;
  builder.Texture("textures/base/wall", kBit20 | 4)
      .Texture("textures/base/floor", 0)
      .Texture("textures/base/sky", kBit21, 0)
      .CompilerMarker("compiled by a test")
      .Order({16, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  return builder;
}

TEST_F(BatchWindowsParityTest, TheSampleMapWithTheBundledData) {
  // Each program with the files bundled with it: for Windows those of its
  // zip, with CR LF line ends.
  const std::string bin = std::filesystem::path(TARVOSE_MINI_PATH).parent_path().string() + "/";
  const std::string windows_bin = std::filesystem::path(windows_mini_).parent_path().string() + "/";
  Put("sample.bsp", testing::ReadFile(bin + "sample.bsp"));
  for (const char* name : {"surfaceflags.ini", "tarvose.lib"}) {
    testing::WriteFile(Linux() + name, testing::ReadFile(bin + name));
    const std::string text = testing::ReadFile(windows_bin + name);
    EXPECT_EQ(Replaced(text, "\r\n", "").find('\n'), std::string::npos) << name;
    testing::WriteFile(Windows() + name, text);
  }
  ExpectSameRun({"sample", "/debug"});
  ExpectSameRun({"sample"});  // once more: nothing left to change
}

TEST_F(BatchWindowsParityTest, TheMapsOfTheProcessTests) {
  Put("surfaceflags.ini", testing::kDefinitions);
  Put("tarvose.lib", "textures/base/wall = Wood\r\nTEXTURES/BASE/FLOOR = Metal\r\n");
  Put("other.lib", "textures/base/wall = Wood\r\nTextures/Base/Wall = Stone\r\n");
  Put("empty.lib", "no entries\r\n=x\r\n");
  Put("none.ini", "[Materials]\r\nCount=1\r\nMaterial1.Value=x\r\n");
  Put("short.bsp", "IBSP");
  const std::string map = ProcessTestMap().Build();
  std::string broken = map;
  broken.replace(20, 4, testing::Le32(72 * 1000));  // the records run past the end
  Put("maps/broken.bsp", broken);
  Put("my maps/m2.bsp", map);
  Put("my maps/m2.aas", "EAAS");
  const std::vector<std::vector<std::string>> runs = {
      {"maps/m1"},
      {"maps/m1", "/debug", "/lib:other.lib", "/pause"},
      {"my maps/m2", "/DEBUG"},
      {},
      {"missing"},
      {"maps/m1", "/surf:absent.ini"},
      {"maps/m1", "/surf:none.ini", "/debug"},
      {"maps/m1", "/lib:empty.lib", "/pause"},
      {"/debug", "short"},
      {"maps/broken", "/pause"},
      {"--version"},
      {"--help"},
      // Several maps, the switches checked, the look without a write.
      {"maps/m1", "my maps/m2", "missing", "short", "maps/broken", "maps/m1"},
      {"--check", "maps/m1", "my maps/m2"},
      {"/check", "maps/m1", "missing"},
      {"--dry-run", "maps/m1", "/pause"},
      {"maps/m1", "--lib=other.lib", "--surf", "surfaceflags.ini", "--debug"},
      {"maps/m1", "/libb:x", "-x", "--lib"},
      {"--", "maps/m1"},
  };
  for (const std::vector<std::string>& args : runs) {
    Put("maps/m1.bsp", map);
    ExpectSameRun(args, "\n");
  }
}

}  // namespace
}  // namespace tarvo
