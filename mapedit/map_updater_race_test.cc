// Every rewrite of a file (both map updates, the library, settings and log
// writer, the copy into a game's maps folder) against someone who swaps the
// file's name, its folder or a link on the way at each step between the
// opening and the rename: nothing outside the file's folder is written,
// and the file is the old one or the new one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "mapedit/map_updater.h"
#include "mapedit/test_parms.h"
#include "platform/file_copy.h"
#include "platform/file_replacement.h"
#include "platform/io_error.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using testing::MapBuilder;
using testing::ReadFile;
using testing::WriteFile;

// The real file system, with a hook before every call to a folder that the
// rewrite opens and to every file it opens in it: there the tests swap
// things, as someone racing the program would. Each call is a step, named
// by what it is.
class SwappingEnv : public EnvWrapper {
 public:
  explicit SwappingEnv(std::function<void(int step, const std::string& what)> before)
      : EnvWrapper(Env::Default()), before_(std::move(before)) {}

  std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks links) override {
    Step("open folder");
    return std::make_unique<SwappingFolder>(*this, EnvWrapper::OpenFolder(path, links));
  }

  std::vector<std::string> steps;  // every step, in turn

 private:
  void Step(const std::string& what) {
    steps.push_back(what);
    if (before_) before_(static_cast<int>(steps.size()), what);
  }

  class SwappingFile : public FileWrapper {
   public:
    SwappingFile(SwappingEnv& env, std::unique_ptr<File> file)
        : FileWrapper(std::move(file)), env_(env) {}
    std::size_t Read(char* data, std::size_t n) override {
      env_.Step("read");
      return FileWrapper::Read(data, n);
    }
    std::size_t Write(const char* data, std::size_t n) override {
      env_.Step("write");
      return FileWrapper::Write(data, n);
    }
    void Sync() override {
      env_.Step("flush");
      FileWrapper::Sync();
    }
    bool TryLockExclusive() override {
      env_.Step("lock");
      return FileWrapper::TryLockExclusive();
    }
    FileAttributes Attributes() override {
      env_.Step("attributes");
      return FileWrapper::Attributes();
    }
    void SetAttributes(const FileAttributes& attributes) override {
      env_.Step("set attributes");
      FileWrapper::SetAttributes(attributes);
    }
    bool Keep(const std::string& name) override {
      env_.Step("keep");
      return FileWrapper::Keep(name);
    }
    void Close() override {
      env_.Step("close");
      FileWrapper::Close();
    }

   private:
    SwappingEnv& env_;
  };

  class SwappingFolder : public FolderWrapper {
   public:
    SwappingFolder(SwappingEnv& env, std::unique_ptr<Folder> folder)
        : FolderWrapper(std::move(folder)), env_(env) {}
    std::unique_ptr<File> Open(const std::string& name, OpenMode mode) override {
      env_.Step("open " + name);
      return Watch(FolderWrapper::Open(name, mode));
    }
    std::unique_ptr<File> CreateTemporary(const std::string& name, bool& named) override {
      env_.Step("create temporary");
      return Watch(FolderWrapper::CreateTemporary(name, named));
    }
    std::unique_ptr<File> OpenLockOf(const std::string& name) override {
      env_.Step("open " + name);
      return Watch(FolderWrapper::OpenLockOf(name));
    }
    std::optional<FileIdentity> IdentityOf(const std::string& name) override {
      env_.Step("identity of " + name);
      return FolderWrapper::IdentityOf(name);
    }
    void Remove(const std::string& name) override {
      env_.Step("remove");
      FolderWrapper::Remove(name);
    }
    void Rename(const std::string& from, const std::string& to) override {
      env_.Step("rename");
      FolderWrapper::Rename(from, to);
    }
    void Sync() override {
      env_.Step("flush folder");
      FolderWrapper::Sync();
    }

   private:
    std::unique_ptr<File> Watch(std::unique_ptr<File> file) {
      if (!file) return nullptr;
      return std::make_unique<SwappingFile>(env_, std::move(file));
    }
    SwappingEnv& env_;
  };

  std::function<void(int, const std::string&)> before_;
};

// The ground: the map's folder "maps", a victim's folder "private" holding
// a valid map of its own, and a second maps folder "other" that a swapped
// link leads to. The rewrite is given `given`: the map itself, or a link to
// it ("current.bsp" beside the folders).
struct Ground {
  testing::TempDir dir{testing::InMemoryTempBase()};
  const std::string original = MapBuilder().Texture("a", 0).Texture("b", 0).Build();
  const std::string victims = MapBuilder().Texture("a", 7).Build();
  Ground() {
    fs::create_directory(dir.File("maps"));
    fs::create_directory(dir.File("private"));
    fs::create_directory(dir.File("other"));
    WriteFile(dir.File("maps/m.bsp"), original);
    WriteFile(dir.File("private/m.bsp"), victims);
    WriteFile(dir.File("other/m.bsp"), victims);
    fs::create_symlink(dir.File("maps/m.bsp"), dir.File("current.bsp"));
  }
  // Nothing written outside the map's folder: the victim's folders hold
  // their map alone, as it was.
  void ExpectOutsideUntouched() const {
    for (const char* folder : {"private", "other"}) {
      EXPECT_EQ(testing::NamesIn(dir.File(folder)), std::vector<std::string>{"m.bsp"}) << folder;
      EXPECT_TRUE(ReadFile(dir.File(std::string(folder) + "/m.bsp")) == victims) << folder;
    }
  }
};

// What the rewrite does, and what the map is once it has.
struct Form {
  const char* name;
  std::function<void(Env&, const std::string& map, const Ground&)> run;
  std::string (*result)(const Ground&);
  bool run_through_links = true;
};

std::string UpdatedMap(const Ground&) {
  return MapBuilder().Texture("a", 1 << 20).Texture("b", 0).Build();
}

const Form kForms[] = {
    {"rows",
     [](Env& env, const std::string& map, const Ground&) {
       TextureMaterials rows;
       rows.Append("a", "Metal");
       UpdateMapFlags(env, map, rows, MetalAndWoodParms());
     },
     UpdatedMap},
    {"library",
     [](Env& env, const std::string& map, const Ground&) {
       StringList library;
       library.Add("a=Metal");
       UpdateMapFlags(env, map, library, MetalAndWoodParms(), {});
     },
     UpdatedMap},
    {"text file",
     [](Env& env, const std::string& map, const Ground&) {
       ReplaceFileContent(env, map, "tarvose text\r\n");
     },
     [](const Ground&) { return std::string("tarvose text\r\n"); }},
    {"copy into the maps folder",
     [](Env& env, const std::string& map, const Ground& ground) {
       CopyFileWhole(env, ground.dir.File("source.bsp"), map);
     },
     UpdatedMap, false},
};

// A swap, and from which step on it is one: before the rewrite has looked
// up what it changes, it is no race but the state the rewrite finds.
struct Swap {
  const char* what;
  bool through_link;  // the rewrite is given current.bsp
  bool (*looked_up)(const std::string& step);
  // Whether swaps before the check just ahead of the rename fail the
  // rewrite (those after it find it done); a swap of what the rewrite no
  // longer looks at (the folder it holds, a link it followed) fails none.
  bool some_fail;
  void (*make)(const Ground&);
};

bool AfterFolder(const std::string& step) { return step == "open folder"; }
bool AfterName(const std::string& step) { return step == "open m.bsp"; }
// Given the link, the folder's path is known once the link is followed,
// before any step: a swap from the first step on is one.
bool FromTheStart(const std::string&) { return true; }

void MoveAside(const Ground& g) {
  fs::rename(g.dir.File("maps/m.bsp"), g.dir.File("maps/m.bsp.moved"));
}

const Swap kSwaps[] = {
    {"the name made a link to the victim's map", false, AfterName, true,
     [](const Ground& g) {
       MoveAside(g);
       fs::create_symlink(g.dir.File("private/m.bsp"), g.dir.File("maps/m.bsp"));
     }},
    {"the name given to another file", false, AfterName, true,
     [](const Ground& g) {
       MoveAside(g);
       WriteFile(g.dir.File("maps/planted"), "planted");
       fs::rename(g.dir.File("maps/planted"), g.dir.File("maps/m.bsp"));
     }},
    {"the folder made a link to another maps folder", false, AfterFolder, false,
     [](const Ground& g) {
       fs::rename(g.dir.File("maps"), g.dir.File("maps.moved"));
       fs::create_directory_symlink(g.dir.File("other"), g.dir.File("maps"));
     }},
    {"the folder of the linked map made a link to another maps folder", true, FromTheStart, true,
     [](const Ground& g) {
       fs::rename(g.dir.File("maps"), g.dir.File("maps.moved"));
       fs::create_directory_symlink(g.dir.File("other"), g.dir.File("maps"));
     }},
    {"the link to the map turned to the victim's map", true, AfterName, false,
     [](const Ground& g) {
       fs::remove(g.dir.File("current.bsp"));
       fs::create_symlink(g.dir.File("private/m.bsp"), g.dir.File("current.bsp"));
     }},
};

// Every regular file left in the map's folder (or where it was moved) is
// the old content, the new one, or what the swap planted; no temporary file
// is left.
void ExpectMapFolderOldOrNew(const Ground& g, const std::string& old_content,
                             const std::string& new_content) {
  for (const char* folder : {"maps", "maps.moved"}) {
    const std::string path = g.dir.File(folder);
    if (!fs::is_directory(fs::symlink_status(path))) continue;
    for (const std::string& name : testing::NamesIn(path)) {
      const std::string file = path + "/" + name;
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << file;
      if (fs::is_symlink(fs::symlink_status(file))) continue;
      const std::string bytes = ReadFile(file);
      EXPECT_TRUE(bytes == old_content || bytes == new_content || bytes == "planted") << file;
    }
  }
}

TEST(MapUpdaterRaceTest, ASwapAtAnyStepWritesNothingOutsideTheFolder) {
  for (const Form& form : kForms) {
    for (const Swap& swap : kSwaps) {
      // The copy into a maps folder refuses a link at its name (tested
      // with the copy).
      if (swap.through_link && form.run_through_links == false) continue;
      SCOPED_TRACE(std::string(form.name) + ", " + swap.what);
      // A run without a swap: its steps.
      std::vector<std::string> steps;
      {
        Ground g;
        WriteFile(g.dir.File("source.bsp"), UpdatedMap(g));
        SwappingEnv env(nullptr);
        form.run(env, g.dir.File(swap.through_link ? "current.bsp" : "maps/m.bsp"), g);
        ASSERT_TRUE(ReadFile(g.dir.File("maps/m.bsp")) == form.result(g));
        steps = env.steps;
      }
      std::size_t first = 0;
      while (first < steps.size() && !swap.looked_up(steps[first])) ++first;
      ASSERT_LT(first, steps.size());
      if (swap.looked_up != FromTheStart) ++first;  // after that step
      int failed = 0, done = 0;
      for (std::size_t at = first + 1; at <= steps.size(); ++at) {
        SCOPED_TRACE("swapped before step " + std::to_string(at) + ": " + steps[at - 1]);
        Ground g;
        WriteFile(g.dir.File("source.bsp"), UpdatedMap(g));
        SwappingEnv env([&](int step, const std::string&) {
          if (static_cast<std::size_t>(step) == at) swap.make(g);
        });
        try {
          form.run(env, g.dir.File(swap.through_link ? "current.bsp" : "maps/m.bsp"), g);
          ++done;
        } catch (const IoError& e) {
          ++failed;
          EXPECT_FALSE(e.message().empty());
        }
        g.ExpectOutsideUntouched();
        ExpectMapFolderOldOrNew(g, g.original, form.result(g));
        if (!swap.some_fail && swap.looked_up == AfterFolder) {
          // The rewrite went on in the folder it held, wherever it went.
          EXPECT_TRUE(ReadFile(g.dir.File("maps.moved/m.bsp")) == form.result(g));
        }
      }
      if (swap.some_fail) {
        EXPECT_GT(failed, 0);
        EXPECT_GT(done, 0);
      } else {
        EXPECT_EQ(failed, 0);
      }
    }
  }
}

// The message of a name that no longer leads to the file that was opened.
TEST(MapUpdaterRaceTest, ANameSwappedBeforeTheRenameFailsWithAClearError) {
  Ground g;
  SwappingEnv env([&](int, const std::string& what) {
    if (what == "flush") {
      MoveAside(g);
      fs::create_symlink(g.dir.File("private/m.bsp"), g.dir.File("maps/m.bsp"));
    }
  });
  try {
    kForms[1].run(env, g.dir.File("maps/m.bsp"), g);
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.path(), g.dir.File("maps/m.bsp"));
    EXPECT_NE(e.message().find("no longer leads to the file that was opened"), std::string::npos)
        << e.what();
  }
  g.ExpectOutsideUntouched();
  EXPECT_TRUE(ReadFile(g.dir.File("maps/m.bsp.moved")) == g.original);
  EXPECT_EQ(testing::NamesIn(g.dir.File("maps")),
            (std::vector<std::string>{"m.bsp", "m.bsp.moved"}));
}

}  // namespace
}  // namespace tarvo
