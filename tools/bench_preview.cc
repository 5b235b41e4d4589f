// Benchmark of the texture pictures on a large game installation: the time
// to build the index of its archives, the time from asking for a texture's
// picture (as selecting a row does) to its thumbnail, and the memory of the
// index and of the thumbnail cache.
//
//   bench_preview <folder>
//
// Makes <folder>/baseq3 (once; a later run reuses it): 8 archives of stored
// (not compressed) entries, 20,000 in all, about 2 GiB: 32-bit TGA pictures
// of 160 x 168 pixels, and a shader script of 1,000 shaders.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/archive_cache.h"
#include "game/game_file.h"
#include "game/game_installation.h"
#include "game/picture_lookup.h"
#include "game/search_folders.h"
#include "game/texture_index.h"
#include "platform/env.h"
#include "platform/time_zone.h"
#include "preview/texture_previews.h"
#include "preview/thumbnail.h"
#include "testing/picture_fixtures.h"

namespace tarvo {
namespace {

constexpr int kArchives = 8;
constexpr int kEntries = 20000;
constexpr int kVariants = 16;
constexpr int kShaders = 1000;
constexpr int kAsked = 200;
constexpr const char* kStamp = "bench-preview-1";

std::string TextureName(int i) {
  return "textures/bench_" + std::to_string(i % 50) + "/wall_" + std::to_string(i);
}

// Builds the installation unless a complete one is there (its stamp file
// is written last).
void MakeInstallation(const std::string& game) {
  const std::string stamp = game + "/" + kStamp;
  if (std::filesystem::exists(stamp)) return;
  std::filesystem::create_directories(game);
  std::vector<std::string> pictures;
  for (int v = 0; v < kVariants; ++v) {
    pictures.push_back(testing::PictureBytes(testing::TestPicture(160, 168, v), "tga"));
  }
  std::string script;
  for (int s = 0; s < kShaders; ++s) {
    const int i = s * (kEntries / kShaders);
    script += TextureName(i) + "_shader\n{\n  qer_editorimage " + TextureName(i) +
              ".tga\n  {\n    map $lightmap\n  }\n  {\n    map " + TextureName(i) +
              ".tga\n    blendFunc filter\n  }\n}\n";
  }
  const int per_archive = kEntries / kArchives;
  for (int a = 0; a < kArchives; ++a) {
    const std::string path = game + "/pak" + std::to_string(a) + ".pk3";
    std::printf("writing %s\n", path.c_str());
    std::fflush(stdout);
    const std::size_t count = per_archive + (a == 0 ? 1 : 0);
    testing::WriteZip(path, count, [&](std::size_t k) {
      if (k == static_cast<std::size_t>(per_archive)) {
        return testing::ZipEntryView{"scripts/bench.shader", script, false};
      }
      const int i = a * per_archive + static_cast<int>(k);
      return testing::ZipEntryView{TextureName(i) + ".tga", pictures[i % kVariants], false};
    });
  }
  std::ofstream(stamp) << "done\n";
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

double Ms(qint64 ns) { return ns / 1e6; }

struct Spread {
  double median, p95, max;
};
Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[v.size() * 95 / 100], v.back()};
}

// The index of a real game installation's base game, when one is
// installed at `base_path`: three builds, the files in the system's cache
// after the first.
void IndexRealInstallation(const std::string& base_path, const std::string& base_game) {
  if (!std::filesystem::is_directory(base_path + "/" + base_game)) {
    std::printf("%s/%s: not installed, not measured\n", base_path.c_str(), base_game.c_str());
    return;
  }
  GameInstallation installation;
  installation.base_path = base_path;
  installation.base_game = base_game;
  const std::vector<std::string> folders = SearchFolders(installation, "");
  std::vector<double> builds;
  std::size_t archives = 0, files = 0, shaders = 0;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer timer;
    timer.start();
    const TextureIndex index = BuildTextureIndex(Env::Default(), folders);
    builds.push_back(Ms(timer.nsecsElapsed()));
    archives = 0;
    for (const GameFolderIndex& f : index.folders) archives += f.archives.size();
    files = index.ArchivedFileCount();
    shaders = index.shaders.size();
  }
  std::printf(
      "%s/%s: %zu archives, %zu files, %zu shaders; index build first %.1f ms, "
      "then %.1f ms and %.1f ms\n",
      base_path.c_str(), base_game.c_str(), archives, files, shaders, builds[0], builds[1],
      builds[2]);
}

// Three index builds of the generated installation in `folder`.
void IndexGenerated(const std::string& folder) {
  GameInstallation installation;
  installation.base_path = folder;
  installation.base_game = "baseq3";
  const std::vector<std::string> folders = SearchFolders(installation, "");
  std::vector<double> builds;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer timer;
    timer.start();
    const TextureIndex index = BuildTextureIndex(Env::Default(), folders);
    builds.push_back(Ms(timer.nsecsElapsed()));
  }
  std::printf("%s/baseq3: index build first %.1f ms, then %.1f ms and %.1f ms\n", folder.c_str(),
              builds[0], builds[1], builds[2]);
}

int Run(const std::string& folder) {
  const std::string game = folder + "/baseq3";
  std::uint64_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(game)) {
    if (entry.path().extension() == ".pk3") bytes += entry.file_size();
  }
  GameInstallation installation;
  installation.base_path = folder;
  installation.base_game = "baseq3";
  const std::vector<std::string> folders = SearchFolders(installation, "");
  Env& env = Env::Default();

  // The index, three builds (the files are in the system's cache after the
  // first; the first is listed on its own).
  std::vector<double> builds;
  const long rss_before = ResidentKiB();
  long rss_index = 0;
  std::size_t files = 0, shaders = 0;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer timer;
    timer.start();
    const TextureIndex index = BuildTextureIndex(env, folders);
    builds.push_back(Ms(timer.nsecsElapsed()));
    files = index.ArchivedFileCount();
    shaders = index.shaders.size();
    if (round == 0) rss_index = ResidentKiB() - rss_before;
  }
  std::printf("installation: %d archives, %.2f GiB, %zu files, %zu shaders\n", kArchives,
              bytes / double(1u << 30), files, shaders);
  std::printf("index build:  first %.1f ms, then %.1f ms and %.1f ms; index memory about %ld KiB\n",
              builds[0], builds[1], builds[2], rss_index);
  IndexRealInstallation("/usr/share/games/openarena", "baseoa");

  // Asking for pictures as the window does: while the index is built every
  // answer is immediate; then each picture from the question to its
  // thumbnail in the cache, one at a time, in a random order.
  TexturePreviews previews(env);
  std::string ready;
  int delivered = 0;
  bool index_ready = false;
  previews.SetOnPictureReady([&](const std::string& name) {
    ready = name;
    ++delivered;
  });
  previews.SetOnIndexReady([&] { index_ready = true; });
  previews.SetSearchFolders(folders);
  double longest_find = 0;
  std::mt19937 random(7);
  std::vector<int> order(kEntries);
  for (int i = 0; i < kEntries; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  int early = 0;
  while (!index_ready) {
    QElapsedTimer timer;
    timer.start();
    previews.Find(TextureName(order[kEntries - 1 - early % 1000]));
    longest_find = std::max(longest_find, Ms(timer.nsecsElapsed()));
    ++early;
    QCoreApplication::processEvents();
  }
  std::printf("during the index build: %d questions, the longest took %.3f ms\n", early,
              longest_find);
  // Those pictures come first.
  while (delivered < std::min(early, 1000)) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }

  // Each picture also by the steps on their own, on this thread: with its
  // archive opened anew for each picture (as before archives were held
  // open), and through the archives the previews hold open.
  ArchiveCache held_open(env);
  std::vector<double> to_picture, find, read, decode, reopened_total, held_total, held_read;
  for (int k = 0; k < kAsked; ++k) {
    // Every fourth a shader's name, whose editor image is the picture.
    const std::string name =
        k % 4 == 0 ? TextureName(order[k] % kShaders * (kEntries / kShaders)) + "_shader"
                   : TextureName(order[k]);
    ready.clear();
    QElapsedTimer timer;
    timer.start();
    if (previews.Find(name).state != TexturePreviews::State::kPending) continue;
    while (ready != name) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    to_picture.push_back(Ms(timer.nsecsElapsed()));
    if (previews.Find(name).state != TexturePreviews::State::kPicture) {
      std::printf("no picture for %s\n", name.c_str());
      return 1;
    }
    timer.restart();
    const std::optional<PictureFile> file = FindPicture(env, *previews.index(), name);
    find.push_back(Ms(timer.nsecsElapsed()));
    timer.restart();
    const std::optional<std::string> picture = ReadGameFile(env, file->file, kMaxPictureFileBytes);
    read.push_back(Ms(timer.nsecsElapsed()));
    timer.restart();
    DecodeThumbnail(QByteArray::fromStdString(*picture), file->name);
    decode.push_back(Ms(timer.nsecsElapsed()));
    reopened_total.push_back(find.back() + read.back() + decode.back());
    if (k == 0) {  // the first read of each archive opens it
      for (int a = 0; a < kArchives; ++a) {
        held_open.Read(game + "/pak" + std::to_string(a) + ".pk3", "scripts/none", 1);
      }
    }
    timer.restart();
    const std::optional<std::string> again =
        ReadGameFile(env, held_open, file->file, kMaxPictureFileBytes);
    held_read.push_back(Ms(timer.nsecsElapsed()));
    held_total.push_back(find.back() + held_read.back() + decode.back());
  }
  const Spread total = SpreadOf(to_picture);
  std::printf("question to thumbnail (%zu pictures not cached, index ready):\n", to_picture.size());
  std::printf("  median %.2f ms, 95th percentile %.2f ms, longest %.2f ms\n", total.median,
              total.p95, total.max);
  std::printf(
      "  of which (medians): lookup %.3f ms, archive read %.2f ms, decode and scale %.2f ms\n",
      SpreadOf(find).median, SpreadOf(held_read).median, SpreadOf(decode).median);
  const Spread before = SpreadOf(reopened_total), after = SpreadOf(held_total);
  std::printf("the steps on one thread, lookup + read + decode:\n");
  std::printf(
      "  archive opened for each picture:  median %.2f ms, 95th percentile %.2f ms, "
      "longest %.2f ms (read %.2f ms)\n",
      before.median, before.p95, before.max, SpreadOf(read).median);
  std::printf(
      "  archives held open:               median %.2f ms, 95th percentile %.2f ms, "
      "longest %.2f ms (read %.2f ms)\n",
      after.median, after.p95, after.max, SpreadOf(held_read).median);
  QElapsedTimer timer;
  timer.start();
  const TexturePreviews::Preview cached = previews.Find(TextureName(order[1]));
  std::printf("  a cached thumbnail: %.4f ms (%dx%d)\n", Ms(timer.nsecsElapsed()),
              cached.thumbnail.width(), cached.thumbnail.height());

  // The cache when full.
  delivered = 0;
  for (int k = kAsked; k < kAsked + 1000; ++k) previews.Find(TextureName(order[k]));
  while (delivered < 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  std::printf("thumbnail cache after 1,200 pictures: %zu kept, %.1f MiB (limit %.0f MiB)\n",
              previews.cache().size(), previews.cache().bytes() / double(1 << 20),
              TexturePreviews::kDefaultCacheBytes / double(1 << 20));
  return 0;
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_preview <folder on disk with 2.1 GB free>\n");
    return 2;
  }
  tarvo::MakeInstallation(std::string(argv[1]) + "/baseq3");
  // The index builds with TZ unset, as a program that does not settle its
  // time zone makes them; then the program's own way.
  if (std::getenv("TZ") == nullptr) {
    std::printf("TZ unset, the time zone not settled (as before):\n  ");
    tarvo::IndexGenerated(argv[1]);
    std::printf("  ");
    tarvo::IndexRealInstallation("/usr/share/games/openarena", "baseoa");
  }
  tarvo::SettleTimeZone();
  std::printf("the time zone settled at start (TZ=%s), as the wizard does:\n", std::getenv("TZ"));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return tarvo::Run(argv[1]);
}
