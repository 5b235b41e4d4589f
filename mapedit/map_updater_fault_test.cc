// The map update with every file-system call failing in turn: the map must
// never be lost or mixed, and the next run must give the right result.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "mapedit/map_updater.h"
#include "mapedit/test_parms.h"
#include "platform/io_error.h"
#include "testing/fault_env.h"
#include "testing/map_builder.h"
#include "testing/memory_env.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::Le32;
using testing::MapBuilder;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

// The two forms of the update, each giving "tex/a" Metal and "tex/c" Wood.
struct Form {
  const char* name;
  void (*run)(Env& env, const std::string& map, const SurfaceParms& parms);
  // The same, telling how the copy was made; null where the form does not.
  void (*run_telling)(Env& env, const std::string& map, const SurfaceParms& parms,
                      CopyWay* way) = nullptr;
};

const Form kForms[] = {
    {"rows",
     [](Env& env, const std::string& map, const SurfaceParms& parms) {
       TextureMaterials rows;
       rows.Append("tex/a", "Metal");
       rows.Append("TEX/C", "Wood");
       UpdateMapFlags(env, map, rows, parms);
     }},
    {"library",
     [](Env& env, const std::string& map, const SurfaceParms& parms) {
       StringList library;
       library.Add("tex/a=Metal");
       library.Add("tex/c=Wood");
       EXPECT_EQ(UpdateMapFlags(env, map, library, parms, {}), 2);
     },
     [](Env& env, const std::string& map, const SurfaceParms& parms, CopyWay* way) {
       StringList library;
       library.Add("tex/a=Metal");
       library.Add("tex/c=Wood");
       EXPECT_EQ(UpdateMapFlags(env, map, library, parms, {}, way), 2);
     }},
};

void PutFile(Env& env, const std::string& path, const std::string& bytes) {
  std::unique_ptr<File> file = env.Open(path, OpenMode::kTruncate);
  WriteAll(*file, bytes.data(), bytes.size());
  file->SetMode(0640);
  file->Close();
}

std::string GetFile(Env& env, const std::string& path) {
  std::unique_ptr<File> file = env.Open(path, OpenMode::kRead);
  std::string bytes(static_cast<std::size_t>(file->Size()), '\0');
  ReadExactly(*file, bytes.data(), bytes.size());
  return bytes;
}

// The names in `folder`, sorted: after every update only the map's (and
// on Windows the file of the folder's map locks).
std::vector<std::string> Names(Env& env, const std::string& folder) {
  std::vector<std::string> names;
  for (const DirEntry& entry : env.Find(folder + "*")) {
    if (testing::IsMapLockFile(entry.name)) continue;
    names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A map with `filler` bytes before and after the textures lump, and what
// both forms make of it.
struct TestMap {
  std::string original, updated;
};

// The two records that change lie more than a block of a file system
// apart, so that the writes into a clone are two.
constexpr int kPadding = 60;

TestMap MakeMap(std::size_t filler) {
  MapBuilder builder;
  builder.Lump(0, testing::PseudoRandomBytes(filler, 1))
      .Texture("tex/a", kBit21 | 8)
      .Texture("tex/b", kBit20);
  for (int i = 0; i < kPadding; ++i) builder.Texture("tex/pad" + std::to_string(i), 0);
  builder.Texture("tex/c", 0, 0)
      .TexturesTail("tail")
      .Lump(2, testing::PseudoRandomBytes(filler, 2));
  TestMap map;
  map.original = builder.Build();
  map.updated = map.original;
  const std::size_t t = builder.TexturesOffset();
  testing::SetRecordFlags(map.updated, t, 0, kBit20 | 8);
  testing::SetRecordFlags(map.updated, t, 2 + kPadding, kBit21);
  return map;
}

// Fails every call of every kind in turn, one per run, in the folder
// `folder` of `base`, with the copy made the way `way` (a clone or a
// kernel copy played by the FaultEnv where the file system has none).
void SweepEveryFault(Env& base, const std::string& folder, std::size_t filler,
                     CopyWay way = CopyWay::kStream) {
  const TestMap test_map = MakeMap(filler);
  const std::string map = folder + "m.bsp";
  const SurfaceParms parms = MetalAndWoodParms();
  FaultEnv env(base);
  env.EmulateClone(way == CopyWay::kClone);
  env.EmulateKernelCopy(way == CopyWay::kKernelCopy);
  for (const Form& form : kForms) {
    // A run without faults: how often each call is made.
    PutFile(base, map, test_map.original);
    env.Reset();
    if (form.run_telling != nullptr) {
      CopyWay taken = CopyWay::kStream;
      form.run_telling(env, map, parms, &taken);
      ASSERT_EQ(taken, way) << CopyWayText(taken);
    } else {
      form.run(env, map, parms);
    }
    ASSERT_TRUE(GetFile(base, map) == test_map.updated) << form.name;
    std::array<int, kFaultPointCount> calls;
    for (int p = 0; p < kFaultPointCount; ++p) calls[p] = env.Calls(static_cast<FaultPoint>(p));
    // The header is read, then the map copied in blocks of 1 MiB, each
    // read and written (here more than one, so that faults strike half-way
    // through the copy); into a clone only the changed flags words are
    // written, here two that lie too far apart for one write.
    const auto blocks = static_cast<int>((test_map.original.size() + (1 << 20) - 1) >> 20);
    ASSERT_GE(blocks, way == CopyWay::kStream ? 2 : 1);
    ASSERT_GE(calls[static_cast<int>(FaultPoint::kRead)], way == CopyWay::kStream ? 1 + blocks : 2);
    ASSERT_GE(calls[static_cast<int>(FaultPoint::kWrite)], way == CopyWay::kStream ? blocks : 2);

    for (int p = 0; p < kFaultPointCount; ++p) {
      const FaultPoint point = static_cast<FaultPoint>(p);
      for (FaultKind kind : {FaultKind::kError, FaultKind::kShort}) {
        const bool moves_bytes = point == FaultPoint::kRead || point == FaultPoint::kWrite;
        // A short clone or kernel copy is the file system's refusal.
        const bool refusable = point == FaultPoint::kClone || point == FaultPoint::kKernelCopy;
        if (kind == FaultKind::kShort && !moves_bytes && !refusable) continue;
        for (int n = 1; n <= calls[p]; ++n) {
          SCOPED_TRACE(std::string(form.name) + ": " + FaultPointName(point) +
                       (kind == FaultKind::kShort ? " (short)" : "") + " call " +
                       std::to_string(n));
          PutFile(base, map, test_map.original);
          env.Reset();
          env.FailAt(point, n, kind);
          bool failed = false;
          try {
            form.run(env, map, parms);
          } catch (const IoError&) {
            failed = true;
          }
          EXPECT_EQ(env.Fired(), 1);
          // A short read is no error by itself: the copy reads on. Every
          // other fault must end the update with an error.
          if (kind == FaultKind::kError || point == FaultPoint::kWrite) {
            EXPECT_TRUE(failed);
          }
          // Until the rename the map is the old one; from then on, the new.
          const bool replaced = env.Done(FaultPoint::kRename) == 1;
          if (!failed) {
            EXPECT_TRUE(replaced);
          }
          const std::string now = GetFile(base, map);
          EXPECT_TRUE(now == (replaced ? test_map.updated : test_map.original))
              << "replaced: " << replaced << ", " << now.size() << " bytes";
#ifndef _WIN32  // Windows has no permission bits
          EXPECT_EQ(base.Open(map, OpenMode::kRead)->Mode(), 0640u);
#endif
          EXPECT_EQ(Names(base, folder), std::vector<std::string>{"m.bsp"});

          env.Reset();
          form.run(env, map, parms);
          EXPECT_TRUE(GetFile(base, map) == test_map.updated);
        }
      }
    }
  }
}

TEST(MapUpdaterFaultTest, EveryCallFailingInTurnOnDisk) {
  testing::TempDir dir;
  SweepEveryFault(Env::Default(), dir.path(), 1 << 19);
}

TEST(MapUpdaterFaultTest, EveryCallFailingInTurnWithLumpsLargerThanACopyBlock) {
  MemoryEnv memory;
  memory.AddFolder("/maps");
  SweepEveryFault(memory, "/maps/", 3 << 19);
}

// The copy made by a clone or by the kernel, then the changed flags words
// written into it: the same map; a refusal (a short copy too) falls back
// to the next way with the copy emptied first; any failure leaves the map
// as it was and no copy behind.
TEST(MapUpdaterFaultTest, EveryWayOfMakingTheCopyGivesTheSameMapAndFailsCleanly) {
  for (CopyWay way : {CopyWay::kClone, CopyWay::kKernelCopy}) {
    SCOPED_TRACE(CopyWayText(way));
    testing::TempDir dir;
    SweepEveryFault(Env::Default(), dir.path(), 20000, way);
    MemoryEnv memory;
    memory.AddFolder("/maps");
    SweepEveryFault(memory, "/maps/", 3 << 19, way);
  }
}

TEST(MapUpdaterFaultTest, AFailedCleanUpHidesNeitherTheFailureNorTheMap) {
  testing::TempDir dir;
  // Two blocks of the copy: its second write fails.
  const TestMap test_map = MakeMap(1 << 19);
  const std::string map = dir.File("m.bsp");
  for (const Form& form : kForms) {
    // A copy that failed before it was complete has no name: nothing to
    // clean up, nothing left.
    PutFile(Env::Default(), map, test_map.original);
    FaultEnv env(Env::Default());
    env.FailAt(FaultPoint::kWrite, 2);
    env.FailAt(FaultPoint::kRemove, 1);
    EXPECT_THROW(form.run(env, map, MetalAndWoodParms()), IoError);
    EXPECT_TRUE(testing::ReadFile(map) == test_map.original) << form.name;
    EXPECT_EQ(Names(Env::Default(), dir.path()), std::vector<std::string>{"m.bsp"});
    // A complete copy whose rename fails is removed; when that fails too,
    // the first failure is reported.
    env.Reset();
    env.FailAt(FaultPoint::kRename, 1);
    env.FailAt(FaultPoint::kRemove, 1);
    try {
      form.run(env, map, MetalAndWoodParms());
      ADD_FAILURE() << form.name << ": no failure";
    } catch (const IoError& e) {
      EXPECT_EQ(e.operation().rfind("rename", 0), 0u) << e.what();
    }
    EXPECT_EQ(env.Fired(), 2);
    EXPECT_TRUE(testing::ReadFile(map) == test_map.original) << form.name;
    // The copy stays behind, does not stop the next run, and that run
    // removes it.
    std::vector<std::string> names = Names(Env::Default(), dir.path());
    ASSERT_EQ(names.size(), 2u) << form.name;
    form.run(Env::Default(), map, MetalAndWoodParms());
    EXPECT_TRUE(testing::ReadFile(map) == test_map.updated) << form.name;
    EXPECT_EQ(Names(Env::Default(), dir.path()), std::vector<std::string>{"m.bsp"}) << form.name;
  }
}

// The names the temporary files once had are names like any other.
TEST(MapUpdaterFaultTest, AMapNamedLikeAnOldTemporaryFileIsUpdatedLikeAnyOther) {
  testing::TempDir dir;
  const TestMap test_map = MakeMap(100);
  for (const Form& form : kForms) {
    for (const char* name : {"$tarvose$.tmp", "$tarvose2$.tmp"}) {
      const std::string map = dir.File(name);
      testing::WriteFile(map, test_map.original);
      form.run(Env::Default(), map, MetalAndWoodParms());
      EXPECT_TRUE(testing::ReadFile(map) == test_map.updated) << form.name << ": " << name;
      EXPECT_EQ(Names(Env::Default(), dir.path()), std::vector<std::string>{name});
      std::filesystem::remove(map);
    }
  }
}

}  // namespace
}  // namespace tarvo
