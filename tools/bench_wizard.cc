// Benchmark of the wizard's long actions on a large map: the real window,
// driven as a user drives it, on the offscreen platform unless a display
// is asked for.
//
//   bench_wizard [folder]     (default: the current folder)
//
// Builds a map of 10,000 solid textures and a 50,000-entry library (every
// map texture and 40,000 others), then times, each with the events it
// leaves behind (layout and painting): Process on Step 1, the sorts of
// both columns on Step 2, "From library", "Update library" and the map
// write on Step 3, each with the longest time the window's event loop went
// without a turn. Then writes a 256 MiB map a few times against a durable
// replace of it: the stall the window would see if the flush and the
// rename ran on its thread.
//
// On a real X server: xvfb-run -a env QT_QPA_PLATFORM=xcb bench_wizard
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/paths.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"
#include "testing/texture_names.h"
#include "wizard/dialogs.h"
#include "wizard/launcher.h"
#include "wizard/wizard_window.h"

namespace tarvo {
namespace {

constexpr int kTextures = 10000;
constexpr int kLibraryEntries = 50000;
const char* const kMaterials[] = {"Undefined", "Metal", "Wood", "Stone", "Glass",
                                  "Grass",     "Sand",  "Snow", "Water", "Flesh"};

// Confirms every question; the window asks for no file here.
class YesDialogs : public Dialogs {
 public:
  std::optional<std::string> OpenFile(QWidget*, const OpenFileRequest&) override {
    return next_file;
  }
  // What the file dialog chooses; none cancels it.
  std::optional<std::string> next_file;
  bool Confirm(QWidget*, const QString&) override { return true; }
  int Choose(QWidget*, const QString& text, const std::vector<QString>& answers) override {
    std::printf("question: %s\n", text.toLocal8Bit().constData());
    return static_cast<int>(answers.size()) - 1;
  }
  void Error(QWidget*, const QString& text) override {
    std::printf("error box: %s\n", text.toLocal8Bit().constData());
  }
  void Beep(BeepKind) override {}
};

class NoLauncher : public ProgramLauncher {
 public:
  int Start(const std::string&, const std::vector<std::string>&, const std::string&) override {
    return 33;
  }
  void OpenAddress(const std::string&) override {}
};

void WriteFixtures(const std::string& folder, const std::string& map) {
  std::filesystem::create_directories(folder + "bin");
  std::filesystem::create_directories(folder + "game/baseq3");
  std::string definitions = "[Flags]\r\nCount=4\r\n[Materials]\r\nCount=10\r\n";
  for (int m = 0; m < 10; ++m) {
    definitions += "Material" + std::to_string(m + 1) + ".Name=" + kMaterials[m] + "\r\n";
    definitions += "Material" + std::to_string(m + 1) + ".Value=" + std::to_string(m) + "\r\n";
  }
  testing::WriteFile(folder + "bin/surfaceflags.ini", definitions);
  std::string library;
  for (int i = 0; i < kLibraryEntries; ++i) {
    library += testing::TextureName(i) + " = " + kMaterials[(i * 3) % 10] + "\r\n";
  }
  testing::WriteFile(folder + "bin/tarvose.lib", library);
  testing::WriteFile(folder + "game/quake3", "#!/bin/sh\n");
  ::chmod((folder + "game/quake3").c_str(), 0755);
  testing::WriteFile(folder + "game/baseq3/pak0.pk3", "PK");
  testing::WriteFile(folder + "bin/tarvose2.ini", "[General]\r\nPathToQuake3=" + folder +
                                                      "game/quake3\r\nPathToBspc=\r\n"
                                                      "LastMap=" +
                                                      map + "\r\nUpdateAAS=0\r\nLoadMap=0\r\n");
  testing::MapBuilder builder;
  // Textures in an order of their own, so that every sort moves rows.
  for (int i = 0; i < kTextures; ++i) {
    const int n = (i * 7919) % kTextures;
    builder.Texture(testing::TextureName(n), (n % 10) << 20, 1);
  }
  testing::WriteFile(map, builder.Build());
}

struct Timing {
  double seconds = 0;      // on the clock
  double cpu_seconds = 0;  // of the processor; the rest is waiting, mostly for the disk
  // The longest time between two turns of the window's event loop, the
  // start and the end of the action counting as turns: how long the window
  // could neither repaint nor answer a key.
  double longest_gap = 0;
};

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs `action` and the events it leaves, a timer of the window's thread
// timing the turns of its event loop meanwhile.
Timing Time(const std::function<void()>& action) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_turn = Clock::now();
  double longest_gap = 0;
  auto turn = [&] {
    const Clock::time_point now = Clock::now();
    longest_gap = std::max(longest_gap, std::chrono::duration<double>(now - last_turn).count());
    last_turn = now;
  };
  QTimer turns;
  turns.setInterval(1);
  QObject::connect(&turns, &QTimer::timeout, turn);
  turns.start();
  const auto start = Clock::now();
  const double cpu_start = CpuSeconds();
  last_turn = start;
  action();
  QApplication::processEvents();
  turn();
  turns.stop();
  return {std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds() - cpu_start,
          longest_gap};
}

// A 1 MiB buffer on a page boundary: a copy through one that is not is
// several times slower.
struct AlignedBuffer {
  explicit AlignedBuffer(std::size_t n) : size(n) {
    if (::posix_memalign(&data, 4096, n) != 0) data = nullptr;
  }
  ~AlignedBuffer() { std::free(data); }
  void* data = nullptr;
  std::size_t size;
};

// Copies the map beside it through a page-aligned buffer, flushes the
// copy, renames it over the map and flushes the folder: the least any
// write that never rewrites the map in place costs, and what the window
// would stall for if it all ran on the window's thread.
void DurableReplace(const std::string& map, const std::string& folder) {
  const std::string temp = folder + "replace.tmp";
  const int in = ::open(map.c_str(), O_RDONLY);
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  AlignedBuffer buffer(std::size_t{1} << 20);
  for (ssize_t n; (n = ::read(in, buffer.data, buffer.size)) > 0;) {
    if (::write(out, buffer.data, static_cast<std::size_t>(n)) != n) break;
  }
  ::fsync(out);
  ::close(out);
  ::close(in);
  ::rename(temp.c_str(), map.c_str());
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ::fsync(dir);
  ::close(dir);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename T>
T* Control(const QWidget& window, const char* name) {
  T* control = window.findChild<T*>(QString::fromLatin1(name));
  if (control == nullptr) {
    std::printf("no control %s\n", name);
    std::exit(1);
  }
  return control;
}

void Report(const char* what, Timing t) {
  std::printf("  %-32s %7.1f ms  (processor %5.1f ms, longest gap %5.1f ms)\n", what,
              t.seconds * 1000, t.cpu_seconds * 1000, t.longest_gap * 1000);
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  using namespace tarvo;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle("Fusion");
  const std::string folder = JoinPath(argc > 1 ? argv[1] : ".", "bench_wizard/");
  const std::string map = folder + "big.bsp";
  std::printf("Building a map of %d textures and a library of %d entries in %s ...\n", kTextures,
              kLibraryEntries, folder.c_str());
  WriteFixtures(folder, map);

  YesDialogs dialogs;
  NoLauncher launcher;
  WizardContext context{
      Env::Default(), folder + "bin/tarvose2", {}, dialogs, launcher, {}, folder, {}};
  WizardWindow window(context);
  window.show();
  // The start-up ends once the window is on the screen: the game is read then.
  while (!window.Started()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();

  auto* list = Control<QTreeView>(window, "TexList");
  auto click = [&](const char* name) { Control<QAbstractButton>(window, name)->click(); };
  auto sort = [&](int column) { emit list->header()->sectionClicked(column); };

  std::printf("wizard on \"%s\", %d-texture map, %d-entry library\n",
              QGuiApplication::platformName().toLocal8Bit().constData(), kTextures,
              kLibraryEntries);
  Report("Process", Time([&] { click("btnProcess"); }));
  Time([&] { click("btnNext"); });  // to Step 2
  if (list->model()->rowCount() != kTextures) {
    std::printf("the list shows %d rows\n", list->model()->rowCount());
    return 1;
  }
  Report("sort by material (first sort)", Time([&] { sort(1); }));
  Report("sort by material, reversed", Time([&] { sort(1); }));
  Report("sort by texture name", Time([&] { sort(0); }));
  Report("sort by texture name, reversed", Time([&] { sort(0); }));
  Report("From library", Time([&] { click("btnLoadFromLib"); }));
  Report("Update library", Time([&] { click("btnUpdateLib"); }));
  Time([&] { click("btnNext"); });  // to Step 3
  Report("map write (Next on Step 3)", Time([&] { click("btnNext"); }));
  std::printf("  goal: each under 100 ms\n");

  // The 256 MiB map: the same textures with 256 MiB of other lumps.
  const std::string huge = folder + "huge.bsp";
  {
    testing::MapBuilder builder;
    for (int i = 0; i < kTextures; ++i) builder.Texture(testing::TextureName(i), 0, 1);
    builder.Gap(std::size_t{256} << 20);
    testing::WriteFile(huge, builder.Build());
  }
  click("btnNext");  // nothing to start: back to Step 1
  dialogs.next_file = huge;
  click("btnLocateBSP");
  std::vector<double> writes, gaps, replaces;
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    // Taking turns, so that neither has the page cache to itself.
    replaces.push_back(Time([&] { DurableReplace(huge, folder); }).seconds);
    click("btnProcess");
    click("btnNext");  // to Step 2
    click("btnNext");  // to Step 3
    const Timing write = Time([&] { click("btnNext"); });
    if (window.Model().progress().map != MapProgress::kWritten) {
      std::printf("the 256 MiB map was not written\n");
      return 1;
    }
    writes.push_back(write.seconds);
    gaps.push_back(write.longest_gap);
    click("btnNext");  // back to Step 1
  }
  std::printf("256 MiB map write on Step 3 (median of %d, taking turns)\n", kRounds);
  std::printf("  durable replace (copy, flush, rename, flush folder): %7.1f ms\n",
              Median(replaces) * 1000);
  std::printf("  the wizard's write:                                  %7.1f ms  (%.2f times)\n",
              Median(writes) * 1000, Median(writes) / Median(replaces));
  std::printf(
      "  longest gap between two event-loop turns:            %7.1f ms"
      "  (longest of the %d rounds %.1f ms; goal: under 50 ms)\n",
      Median(gaps) * 1000, kRounds, *std::max_element(gaps.begin(), gaps.end()) * 1000);
  std::printf("  (a write on the window's thread would stall it for the whole replace)\n");
  std::filesystem::remove_all(folder);
  return 0;
}
