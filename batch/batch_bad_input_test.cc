// Malformed input for tarvose_mini: broken maps, absurd definitions and
// libraries, odd bytes in names and arguments. Each gets a clear message
// and an exit code that says what happened, and no file is damaged: the
// map is either left byte for byte or changed only in its flag words.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <sstream>

#include "batch/batch_run.h"
#include "testing/fixtures.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::kDefinitions;
using testing::Le32;
using testing::MapBuilder;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

const char* const kLibrary = "tex/wall = Wood\r\ntex/floor = Metal\r\n";

// Bytes 0 to 255 over and over, except `left_out`.
std::string Garbage(std::size_t size, char left_out) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < size; ++i) {
    char c = static_cast<char>((i * 131) & 0xFF);
    if (c != left_out) bytes.push_back(c);
  }
  return bytes;
}

MapBuilder GoodMap() {
  MapBuilder builder;
  builder.Texture("tex/wall", kBit20 | 4).Texture("tex/floor", 0).Texture("tex/sky", kBit21, 0);
  return builder;
}

// The good map with the library applied.
std::string GoodMapUpdated() {
  MapBuilder builder = GoodMap();
  std::string bytes = builder.Build();
  testing::SetRecordFlags(bytes, builder.TexturesOffset(), 0, kBit21 | 4);
  testing::SetRecordFlags(bytes, builder.TexturesOffset(), 1, kBit20);
  return bytes;
}

// The good map with one field of the textures lump's directory entry set.
std::string WithTexturesEntry(std::size_t field_at, std::int32_t value) {
  std::string bytes = GoodMap().Build();
  bytes.replace(field_at, 4, Le32(value));
  return bytes;
}

struct Case {
  const char* what;
  std::string map, definitions, library;
  int exit_code;
  std::string message;    // a line of the output that holds it
  std::string map_after;  // the map after the run
};

std::vector<Case> Cases() {
  const std::string good = GoodMap().Build();
  const std::string updated = GoodMapUpdated();
  std::vector<Case> cases;
  auto add = [&](const char* what, std::string map, std::string definitions, std::string library,
                 int exit_code, std::string message, std::string map_after) {
    cases.push_back({what, std::move(map), std::move(definitions), std::move(library), exit_code,
                     std::move(message), std::move(map_after)});
  };
  // Maps.
  add("empty map", "", kDefinitions, kLibrary, 2, "  Invalid .BSP file (size<144) - ", "");
  add("map of 143 bytes", good.substr(0, 143), kDefinitions, kLibrary, 2,
      "  Invalid .BSP file (size<144) - ", good.substr(0, 143));
  add("map cut inside its textures", good.substr(0, good.size() - 150), kDefinitions, kLibrary, 1,
      "runs past the end of the file", good.substr(0, good.size() - 150));
  add("textures lump length 2^31 - 1", WithTexturesEntry(20, 2147483647), kDefinitions, kLibrary, 1,
      "runs past the end of the file", WithTexturesEntry(20, 2147483647));
  add("negative textures offset", WithTexturesEntry(16, -72), kDefinitions, kLibrary, 1,
      "the textures lump has a negative offset (-72)", WithTexturesEntry(16, -72));
  add("textures offset past the end", WithTexturesEntry(16, 1 << 30), kDefinitions, kLibrary, 1,
      "runs past the end of the file", WithTexturesEntry(16, 1 << 30));
  add("negative textures length", WithTexturesEntry(20, -1), kDefinitions, kLibrary, 0,
      "> Updating map... done (nothing changed, map not rewritten)", WithTexturesEntry(20, -1));
  add("garbage in place of a map", Garbage(5000, '\0'), kDefinitions, kLibrary, 2,
      "  Invalid .bsp file (id string not found) - ", Garbage(5000, '\0'));
  {
    MapBuilder odd;
    odd.Texture(std::string("tex/wall\0stale bytes", 20), 0)
        .Texture("TEX/\xC9T\xC9", 0)
        .Texture(std::string("\0tex/floor", 10), 0);
    std::string after = odd.Build();
    testing::SetRecordFlags(after, odd.TexturesOffset(), 0, kBit21);
    testing::SetRecordFlags(after, odd.TexturesOffset(), 1, kBit20);
    add("NUL and non-ASCII bytes in texture names", odd.Build(), kDefinitions,
        "tex/wall = Wood\r\ntex/\xE9t\xE9 = Metal\r\ntex/floor = Metal\r\n", 0,
        "> Updating map... done (2 texture(s) updated)", after);
  }
  // Definitions.
  {
    std::string many = "[Flags]\r\nCount=2147483647\r\nFlag2147483647=$40000000\r\n";
    for (int n = 1; n <= 3000; ++n) many += "Flag" + std::to_string(n + 100) + "=$8\r\n";
    many +=
        "[Materials]\r\nCount=2147483647\r\nMaterial1.Name=Undefined\r\nMaterial1.Value=0\r\n"
        "Material2.Name=Wood\r\nMaterial2.Value=2\r\n";
    for (int n = 3; n <= 3000; ++n) {
      many += "Material" + std::to_string(n) + ".Name=M" + std::to_string(n) + "\r\nMaterial" +
              std::to_string(n) + ".Value=" + std::to_string(n % 4) + "\r\n";
    }
    many += "Material2147483647.Name=Metal\r\nMaterial2147483647.Value=1\r\n";
    // "Metal" would be the 256th material, which is left out: the library's
    // "Metal" gives the undefined material.
    std::string after = good;
    MapBuilder builder = GoodMap();
    testing::SetRecordFlags(after, builder.TexturesOffset(), 0, kBit21 | 4);
    testing::SetRecordFlags(after, builder.TexturesOffset(), 1, 0);
    add("thousands of flags and materials, huge Counts and key numbers", good, many, kLibrary, 0,
        "  255 materials defined", after);
  }
  add("megabyte-long lines in the definitions", good,
      "; " + std::string(1 << 20, ';') + "\r\n[Flags]\r\nNote=" + std::string(1 << 20, 'x') +
          "\r\nFlag3=" + std::string(1 << 20, '7') + "\r\n" + std::string(kDefinitions).substr(9),
      kLibrary, 0, "> Updating map... done (2 texture(s) updated)", updated);
  add("garbage in place of the definitions", good, Garbage(100000, '\0'), kLibrary, 2,
      "*** Error: No materials defined in ", good);
  // Libraries.
  add("garbage in place of the library", good, kDefinitions, Garbage(100000, '='), 2,
      "*** Error: Empty libray (", good);
  add("garbage with \"=\" in place of the library", good, kDefinitions, Garbage(100000, '\x1A'), 0,
      "> Updating map... done (nothing changed, map not rewritten)", good);
  add("megabyte-long line in the library", good, kDefinitions,
      std::string(kLibrary) + std::string(1 << 20, 'x') + " = Metal\r\n", 0,
      "  3 texture(s) loaded", updated);
  add("a line of the library longer than 4 MiB", good, kDefinitions,
      std::string(kLibrary) + std::string((4 << 20) + 1, 'x') + " = Metal\r\n", 1,
      "line 3 is longer than 4 MiB", good);
  add("a line of the definitions longer than 4 MiB", good,
      std::string(kDefinitions) + std::string((4 << 20) + 1, ';') + "\r\n", kLibrary, 1,
      "is longer than 4 MiB", good);
  add("NUL bytes in library names", good, kDefinitions,
      std::string("tex/wall\0 = Metal\r\n\0tex/floor = Wood\r\n", 38), 0,
      "> Updating map... done (nothing changed, map not rewritten)", good);
  return cases;
}

class BatchBadInputTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
};

TEST_F(BatchBadInputTest, MalformedInputGetsAClearMessageAndLosesNothing) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    testing::WriteFile(dir_.File("m.bsp"), c.map);
    testing::WriteFile(dir_.File("s.ini"), c.definitions);
    testing::WriteFile(dir_.File("t.lib"), c.library);
    std::ostringstream out;
    std::istringstream in;
    int code = RunBatch(
        Env::Default(),
        {dir_.File("m.bsp"), "/lib:" + dir_.File("t.lib"), "/surf:" + dir_.File("s.ini")}, out, in);
    const std::string output = out.str();
    EXPECT_EQ(code, c.exit_code) << output.substr(0, 2000);
    EXPECT_NE(output.find(c.message), std::string::npos) << output.substr(0, 2000);
    if (code == 1) {
      EXPECT_NE(output.find("\n*** Failure: "), std::string::npos);
    }
    EXPECT_TRUE(testing::ReadFile(dir_.File("m.bsp")) == c.map_after);
    // The run reads the definitions and the library, and never writes them.
    EXPECT_TRUE(testing::ReadFile(dir_.File("s.ini")) == c.definitions);
    EXPECT_TRUE(testing::ReadFile(dir_.File("t.lib")) == c.library);
  }
}

#ifndef _WIN32  // FIFOs and /dev/zero are POSIX's
// A FIFO would block the run for ever; a device may never end.
TEST_F(BatchBadInputTest, WhatIsNoRegularFileIsRefusedAtOnce) {
  testing::WriteFile(dir_.File("m.bsp"), GoodMap().Build());
  testing::WriteFile(dir_.File("s.ini"), kDefinitions);
  testing::WriteFile(dir_.File("t.lib"), kLibrary);
  ASSERT_EQ(::mkfifo(dir_.File("fifo").c_str(), 0644), 0);
  struct Case {
    std::vector<std::string> args;
    std::string refused;
  } cases[] = {
      {{dir_.File("m.bsp"), "/lib:" + dir_.File("fifo"), "/surf:" + dir_.File("s.ini")},
       dir_.File("fifo")},
      {{dir_.File("m.bsp"), "/lib:/dev/zero", "/surf:" + dir_.File("s.ini")}, "/dev/zero"},
      {{dir_.File("m.bsp"), "/lib:" + dir_.File("t.lib"), "/surf:" + dir_.File("fifo")},
       dir_.File("fifo")},
      {{dir_.File("fifo"), "/lib:" + dir_.File("t.lib"), "/surf:" + dir_.File("s.ini")},
       dir_.File("fifo.bsp")},
  };
  ASSERT_EQ(::mkfifo(dir_.File("fifo.bsp").c_str(), 0644), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    std::ostringstream out;
    std::istringstream in;
    EXPECT_EQ(RunBatch(Env::Default(), c.args, out, in), 1) << out.str();
    EXPECT_NE(out.str().find("*** Failure: open '" + c.refused + "': not a regular file"),
              std::string::npos)
        << out.str();
    EXPECT_TRUE(testing::ReadFile(dir_.File("m.bsp")) == GoodMap().Build());
  }
}

#endif

TEST_F(BatchBadInputTest, OddMapArgumentsAreReportedAsMissingMaps) {
  const std::string names[] = {std::string(100000, 'm'), "m\xE9\xFF\x01", "dir/", "-", "/a:b/c"};
  for (const std::string& name : names) {
    // After "--" every argument is a map; in front of it "-" and "/a:b/c"
    // are switches that the program does not know.
    for (bool after_end : {true, false}) {
      std::ostringstream out;
      std::istringstream in;
      std::vector<std::string> args = {name};
      if (after_end) args.insert(args.begin(), "--");
      EXPECT_EQ(RunBatch(Env::Default(), args, out, in), 2);
      const bool is_switch = !after_end && (name[0] == '-' || name[0] == '/');
      EXPECT_NE(out.str().find(is_switch ? "*** Error: Unknown switch (" + name + ")\n"
                                         : "*** Error: Map file not found ("),
                std::string::npos)
          << out.str().substr(0, 300);
    }
  }
}

}  // namespace
}  // namespace tarvo
