// Benchmark of tarvose_mini as a map-compiling script runs it: the whole
// program, definitions and library read included, against the least that
// any safe update of the map costs, a durable replace of the same file.
//
//   bench_batch [folder [maps]]  (default: the current folder; use one on disk)
//
// Prints, each the median of five runs:
//   - a 256 MiB map with 2,000 texture records, updated with a 2,000- and a
//     50,000-entry library, next to a durable replace of the map (copy to
//     a file beside it, flush, rename over the map, flush the folder), the
//     runs taking turns so that neither has the page cache to itself;
//   - the same for a 64 MiB map with libraries of 10, 2,000 and 50,000
//     entries (and 50,000 in another order), and beside it what reading
//     the 50,000 entries costs: in this process as the program reads them
//     (LibraryLookup) and read whole (its first read, which pays for fresh
//     memory as the program does, and the median of 20 more), and a run of
//     the program on a small map with them less one with 10;
//   - with a folder `maps` of real .bsp files: a script's run over all of
//     them (copies in `folder`) with a library of 50,000 entries and their
//     textures, one run of the program a map and one run for all of them,
//     against a durable replace of each, and how long starting the program
//     with nothing to do takes once a map (the least that a run a map adds);
//   - maps of 2,000 and 20,000 records, each with a library of as many
//     entries, and how many times the first the second takes;
//   - a 50,000-entry library on a small map;
//   - the peak resident memory of a run on a 64 MiB and the 256 MiB map;
//   - a run on the 256 MiB map that finds nothing to change, and so leaves
//     it alone.
// The libraries are in the order the editor writes them (every entry once,
// sorted), as a library kept up to date by the wizard is; on the 64 MiB map
// a 50,000-entry library in another order is measured too.
// The runs on one map take two libraries in turn that give each texture
// another material, so that every update measured rewrites the map.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "library/library_lookup.h"
#include "library/texture_library.h"
#include "mapedit/flag_changes.h"
#include "platform/aligned_buffer.h"
#include "platform/env.h"
#include "platform/paths.h"
#include "testing/loop_file_system.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"
#include "testing/texture_names.h"

namespace tarvo {
namespace {

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::size_t kRounds = 5;

// Writes a map of `records` texture records (named TextureName(0) on) and
// one other lump that fills it to `total` bytes, or of 1 MiB when `total`
// is 0; written in chunks so the benchmark itself stays small.
void WriteMap(const std::string& path, int records, std::int64_t total) {
  std::string lump;
  for (int i = 0; i < records; ++i) {
    lump += testing::Record(testing::TextureName(i), (i % 7) << 20, 1);
  }
  const std::int64_t textures_at = 144;
  const std::int64_t rest_at = textures_at + static_cast<std::int64_t>(lump.size());
  if (total == 0) total = rest_at + kMiB;
  std::string header = "IBSP" + testing::Le32(46);
  for (int i = 0; i < 17; ++i) {
    std::int64_t offset = i == 1 ? textures_at : rest_at;
    std::int64_t length = i == 1    ? static_cast<std::int64_t>(lump.size())
                          : i == 14 ? total - rest_at
                                    : 0;
    header += testing::Le32(static_cast<std::int32_t>(offset));
    header += testing::Le32(static_cast<std::int32_t>(length));
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(header.data(), 1, header.size(), f);
  std::fwrite(lump.data(), 1, lump.size(), f);
  std::string chunk(kMiB, '\0');
  for (std::int64_t left = total - rest_at; left > 0;) {
    for (std::size_t i = 0; i < chunk.size(); i += 4096) chunk[i] = static_cast<char>(left >> 12);
    std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kMiB));
    std::fwrite(chunk.data(), 1, n, f);
    left -= static_cast<std::int64_t>(n);
  }
  std::fclose(f);
}

// Rewrites the library at `path` as the editor writes one (its Update
// library): every entry once, in its order. tarvose_mini reads such a file
// in one pass, keeping the entries of its map's textures only.
void PutInEditorOrder(const std::string& path) {
  SurfaceParms parms;
  LoadSurfaceParms(Env::Default(), FolderPart(path) + "surfaceflags.ini", parms);
  WriteTextureLibrary(Env::Default(), path, TextureMaterials(), true, true, parms);
}

// A library of `entries` lines naming TextureName(0) on: every map texture
// below that number has a line, with the three materials in turn. Beside it
// `path` + ".next" gives each texture the next material, so that runs
// taking the two in turn change every record they name each time. Both in
// the editor's order, or, without `editor_order`, in the order of the
// names' numbers (a library made by hand or by a script).
void WriteLibrary(const std::string& path, int entries, bool editor_order = true) {
  static const char* const kMaterials[] = {"Metal", "Wood", "Undefined"};
  for (int shift : {0, 1}) {
    std::string text;
    for (int i = 0; i < entries; ++i) {
      text += testing::TextureName(i) + " = " + kMaterials[(i + shift) % 3] + "\r\n";
    }
    const std::string file = shift == 0 ? path : path + ".next";
    testing::WriteFile(file, text);
    if (editor_order) PutInEditorOrder(file);
  }
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Copies the map to a file beside it, flushes the copy, renames it over
// the map and flushes the folder: what replacing a map safely costs. The
// copy is the fastest plain one measured here: the new file's room set
// aside first (fallocate, keeping its size), then read and written through
// a page-aligned 1 MiB buffer. Without the fallocate a replace of a 64 or
// 256 MiB map on ext4 took 6 to 25 per cent longer (its flush allocates
// the blocks); copy_file_range and sendfile were no faster than the
// buffer, blocks of 2, 4 or 8 MiB slower, and a buffer off a page boundary
// is several times slower.
// With `clone`, the copy is a clone of the map (FICLONE) instead: what a
// cloning durable replace costs where the file system shares blocks.
void DurableReplace(const std::string& map, const std::string& folder, bool clone = false) {
  const std::string temp = folder + "replace.tmp";
  int in = ::open(map.c_str(), O_RDONLY);
  int out =
      ::open(temp.c_str(), clone ? O_RDWR | O_CREAT | O_TRUNC : O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (clone) {
    if (::ioctl(out, FICLONE, in) != 0)
      std::printf("  (the clone failed: %s)\n", std::strerror(errno));
  } else {
    struct stat st {};
    ::fstat(in, &st);
    ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, st.st_size);
    AlignedBuffer buffer(kMiB);
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;) {
      if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n) break;
    }
  }
  ::fsync(out);
  ::close(out);
  ::close(in);
  ::rename(temp.c_str(), map.c_str());
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ::fsync(dir);
  ::close(dir);
}

struct Run {
  double seconds = 0;
  long peak_kib = -1;  // -1 when the program failed
};

// Starts the program from a small process of its own, forked when the
// benchmark begins: a child's peak resident memory (ru_maxrss) counts the
// pages of the process it was forked from, which the benchmark's own
// memory would have swelled, and a small process forks faster. Each run is
// timed there, from the fork to the end of the wait, its output thrown away.
class Spawner {
 public:
  Spawner() {
    int to[2], from[2];
    if (::pipe(to) != 0 || ::pipe(from) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to[1]);
      ::close(from[0]);
      Serve(to[0], from[1]);
    }
    ::close(to[0]);
    ::close(from[1]);
    to_ = to[1];
    from_ = from[0];
  }
  ~Spawner() {
    ::close(to_);
    ::close(from_);
    ::waitpid(pid_, nullptr, 0);
  }

  // Runs `args` (the program first); the peak is -1 when it failed.
  Run Start(const std::vector<std::string>& args) {
    std::string message;
    for (const std::string& arg : args) message.append(arg).push_back('\0');
    const std::uint32_t size = static_cast<std::uint32_t>(message.size());
    WriteAll(to_, &size, sizeof size);
    WriteAll(to_, message.data(), size);
    Run run;
    ReadAll(from_, &run, sizeof run);
    return run;
  }

 private:
  static void WriteAll(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
      const ssize_t done = ::write(fd, p, n);
      if (done <= 0) std::abort();
      p += done;
      n -= static_cast<std::size_t>(done);
    }
  }
  static bool ReadAll(int fd, void* data, std::size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
      const ssize_t done = ::read(fd, p, n);
      if (done <= 0) return false;
      p += done;
      n -= static_cast<std::size_t>(done);
    }
    return true;
  }
  [[noreturn]] static void Serve(int in, int out) {
    for (std::uint32_t size; ReadAll(in, &size, sizeof size);) {
      std::string message(size, '\0');
      if (!ReadAll(in, message.data(), size)) break;
      std::vector<char*> argv;
      for (std::size_t at = 0; at < message.size(); at = message.find('\0', at) + 1) {
        argv.push_back(message.data() + at);
      }
      argv.push_back(nullptr);
      const auto start = std::chrono::steady_clock::now();
      const pid_t pid = ::fork();
      if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
      }
      int status = 0;
      struct rusage usage {};
      ::wait4(pid, &status, 0, &usage);
      Run run;
      run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.peak_kib = usage.ru_maxrss;
      WriteAll(out, &run, sizeof run);
    }
    ::_exit(0);
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

// The spawner of the benchmark's runs; main makes it first.
Spawner& Programs() {
  static Spawner spawner;
  return spawner;
}

// Runs tarvose_mini once on `maps` with `library`, its output thrown away;
// the run fails when it rewrote a map or not other than `rewrites` says.
Run RunBatch(const std::string& program, const std::vector<std::string>& maps,
             const std::string& library, const std::string& folder, bool rewrites = true) {
  std::vector<std::string> args = {program};
  std::vector<ino_t> before;
  for (const std::string& map : maps) {
    args.push_back(map);
    struct stat st {};
    ::stat(map.c_str(), &st);
    before.push_back(st.st_ino);
  }
  args.push_back("/lib:" + library);
  args.push_back("/surf:" + folder + "surfaceflags.ini");
  Run run = Programs().Start(args);
  // An update rewrites the map; a run that finds nothing to change leaves
  // it alone.
  for (std::size_t i = 0; i < maps.size(); ++i) {
    struct stat after {};
    ::stat(maps[i].c_str(), &after);
    if ((after.st_ino != before[i]) != rewrites) {
      std::printf("tarvose_mini %s %s\n", rewrites ? "did not rewrite" : "rewrote",
                  maps[i].c_str());
      run.peak_kib = -1;
    }
  }
  return run;
}

Run RunBatch(const std::string& program, const std::string& map, const std::string& library,
             const std::string& folder, bool rewrites = true) {
  return RunBatch(program, std::vector<std::string>{map}, library, folder, rewrites);
}

// How long starting the program takes with nothing to do (--version, its
// output thrown away): what a run of it costs before any work.
double StartSeconds(const std::string& program) {
  return Programs().Start({program, "--version"}).seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs each of `steps` kRounds times, taking turns (each round starting
// with the next one, so none is always first), and gives the median time
// of each; false when a run of the program failed.
bool Measure(const std::vector<std::function<Run()>>& steps, std::vector<double>* medians) {
  std::vector<std::vector<double>> times(steps.size());
  for (std::size_t round = 0; round < kRounds; ++round) {
    for (std::size_t turn = 0; turn < steps.size(); ++turn) {
      const std::size_t s = (round + turn) % steps.size();
      Run run = steps[s]();
      if (run.peak_kib < 0) return false;
      times[s].push_back(run.seconds);
    }
  }
  medians->clear();
  for (const auto& t : times) medians->push_back(Median(t));
  return true;
}

// How long reading `library` takes as tarvose_mini reads it for the map
// at `map` (LibraryLookup::ReadFor with the map's keys), and, with
// `whole`, as the wizard reads it (every entry kept, ReadTextureLibrary):
// the first read, which pays for fresh memory as the program does, and the
// median of 20 more.
std::pair<double, double> LibraryReadSeconds(const std::string& library, const std::string& map,
                                             const std::string& definitions, bool whole) {
  SurfaceParms parms;
  LoadSurfaceParms(Env::Default(), definitions, parms);
  const std::vector<std::string> keys = MapTextureKeys(Env::Default(), map);
  std::vector<double> times;
  for (int i = 0; i < 21; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (whole) {
      LibraryList list;
      ReadTextureLibrary(Env::Default(), library, list, true, parms);
    } else {
      LibraryLookup lookup(Env::Default(), true, parms);
      lookup.ReadFor(library, keys);
    }
    times.push_back(Seconds(std::chrono::steady_clock::now() - start));
  }
  const double first = times[0];
  times.erase(times.begin());
  return {first, Median(times)};
}

// The names of a map's texture records (lump 1, 72 bytes each, the name
// in the first 64), or none when the file is no map.
std::vector<std::string> TextureNamesOf(const std::string& bytes) {
  auto le32 = [&bytes](std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
    return static_cast<std::size_t>(v);
  };
  std::vector<std::string> names;
  if (bytes.size() < 144 || bytes.compare(0, 4, "IBSP") != 0) return names;
  const std::size_t offset = le32(16), length = le32(20);
  for (std::size_t at = offset; at + 72 <= offset + length && at + 72 <= bytes.size(); at += 72) {
    names.emplace_back(bytes.c_str() + at, ::strnlen(bytes.c_str() + at, 64));
  }
  return names;
}

// A script's run over the real maps in `maps` (copies of them in
// `folder`) against a durable replace of each map: kRounds of each,
// taking turns, the median totals printed. The library holds the 50,000
// synthetic entries and every texture of the maps; the runs take it with
// two materials in turn, so each one rewrites every map.
bool RealMaps(const std::string& program, const std::string& folder, const std::string& maps) {
  std::vector<std::string> copies, names;
  for (const DirEntry& entry : Env::Default().Find(maps + "*.bsp")) {
    if (entry.is_directory) continue;
    copies.push_back(folder + "real_" + entry.name);
    const std::string bytes = testing::ReadFile(maps + entry.name);
    testing::WriteFile(copies.back(), bytes);
    for (std::string& name : TextureNamesOf(bytes)) names.push_back(std::move(name));
  }
  if (copies.empty()) {
    std::printf("no .bsp files in %s\n", maps.c_str());
    return false;
  }
  const std::string library = folder + "bench_real.lib";
  WriteLibrary(library, 50000);
  for (const char* material : {"Metal", "Wood"}) {
    const std::string path = std::string(material) == "Metal" ? library : library + ".next";
    std::string text = testing::ReadFile(path);
    for (const std::string& name : names) text += name + " = " + material + "\r\n";
    testing::WriteFile(path, text);
    PutInEditorOrder(path);
  }
  // The two forms of the library in turn, each run of the program taking
  // the other: every run rewrites every map.
  int runs = 0;
  auto next_library = [&] { return runs++ % 2 == 0 ? library : library + ".next"; };
  std::vector<double> t;
  const bool ran = Measure({[&] {
                              auto start = std::chrono::steady_clock::now();
                              for (const std::string& map : copies) DurableReplace(map, folder);
                              return Run{Seconds(std::chrono::steady_clock::now() - start), 0};
                            },
                            [&] {
                              const std::string lib = next_library();
                              Run all{0, 0};
                              for (const std::string& map : copies) {
                                Run run = RunBatch(program, map, lib, folder);
                                if (run.peak_kib < 0) return run;
                                all.seconds += run.seconds;
                              }
                              return all;
                            },
                            [&] { return RunBatch(program, copies, next_library(), folder); },
                            [&] {
                              Run all{0, 0};
                              for (std::size_t i = 0; i < copies.size(); ++i) {
                                all.seconds += StartSeconds(program);
                              }
                              return all;
                            }},
                           &t);
  for (const std::string& f : copies) std::remove(f.c_str());
  std::remove(library.c_str());
  std::remove((library + ".next").c_str());
  if (!ran) {
    std::printf("tarvose_mini failed\n");
    return false;
  }
  std::printf("%zu real maps from %s, one after the other (median of %zu runs, taking turns)\n",
              copies.size(), maps.c_str(), kRounds);
  std::printf("  durable replace of each:                 %.3f s\n", t[0]);
  std::printf(
      "  tarvose_mini, 50,000 entries and the maps' textures, one run a map:  %.3f s  "
      "(%.2f times; goal: within 1.10)\n",
      t[1], t[1] / t[0]);
  std::printf("  the same, one run for all maps:  %.3f s  (%.2f times)\n", t[2], t[2] / t[0]);
  std::printf(
      "  the program started with nothing to do (--version), once a map:  %.3f s; with the "
      "durable replaces %.2f times them, the least that one run a map can cost\n",
      t[3], (t[0] + t[3]) / t[0]);
  return true;
}

// The 256 MiB map in a loop-mounted XFS image made with reflink, where the
// update clones the map: the update against a copying and a cloning
// durable replace on that file system. False when a run failed.
bool OnACloningFileSystem(const std::string& program) {
  testing::LoopFileSystem xfs("xfs", 800);
  if (!xfs.why_not().empty()) {
    std::printf("256 MiB map on a cloning file system: skipped (%s)\n", xfs.why_not().c_str());
    return true;
  }
  const std::string folder = xfs.path(), map = folder + "bench_256.bsp";
  testing::WriteFile(folder + "surfaceflags.ini",
                     "[Flags]\r\nCount=3\r\n[Materials]\r\nCount=3\r\n"
                     "Material1.Name=Undefined\r\nMaterial1.Value=0\r\n"
                     "Material2.Name=Metal\r\nMaterial2.Value=1\r\n"
                     "Material3.Name=Wood\r\nMaterial3.Value=2\r\n");
  WriteMap(map, 2000, 256 * kMiB);
  WriteLibrary(folder + "bench_2k.lib", 2000);
  int runs = 0;
  auto timed = [](const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return Run{Seconds(std::chrono::steady_clock::now() - start), 0};
  };
  std::vector<double> t;
  DurableReplace(map, folder);
  if (!Measure({[&] { return timed([&] { DurableReplace(map, folder); }); },
                [&] { return timed([&] { DurableReplace(map, folder, true); }); },
                [&] {
                  return RunBatch(program, map,
                                  folder + (runs++ % 2 == 0 ? "bench_2k.lib" : "bench_2k.lib.next"),
                                  folder);
                }},
               &t)) {
    std::printf("tarvose_mini failed on XFS\n");
    return false;
  }
  std::printf("256 MiB map, 2,000 texture records, on XFS with reflink (loop-mounted image)\n");
  std::printf("  copying durable replace:   %.3f s\n", t[0]);
  std::printf("  cloning durable replace:   %.3f s\n", t[1]);
  std::printf(
      "  tarvose_mini, 2,000-entry library:  %.3f s  (%.2f times the copying one, %.2f "
      "times the cloning one)\n",
      t[2], t[2] / t[0], t[2] / t[1]);
  std::printf("  goal: within 1.05 times the copying one and 2 times the cloning one\n");
  return true;
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  using namespace tarvo;
  Programs();  // while this process is small
  const std::string folder = WithFinalSeparator(argc > 1 ? argv[1] : ".");
  const std::string program = FolderPart(Env::Default().ExecutablePath()) + "tarvose_mini";
  const std::string big = folder + "bench_256.bsp", medium = folder + "bench_64.bsp";
  const std::string small = folder + "bench_2k.bsp", large = folder + "bench_20k.bsp";
  const std::string lib2k = folder + "bench_2k.lib", lib20k = folder + "bench_20k.lib";
  const std::string lib50k = folder + "bench_50k.lib", lib10 = folder + "bench_10.lib";
  const std::string lib50k_by_hand = folder + "bench_50k_by_hand.lib";

  std::printf("Building synthetic maps and libraries in %s ...\n", folder.c_str());
  testing::WriteFile(folder + "surfaceflags.ini",
                     "[Flags]\r\nCount=3\r\n[Materials]\r\nCount=3\r\n"
                     "Material1.Name=Undefined\r\nMaterial1.Value=0\r\n"
                     "Material2.Name=Metal\r\nMaterial2.Value=1\r\n"
                     "Material3.Name=Wood\r\nMaterial3.Value=2\r\n");
  WriteMap(big, 2000, 256 * kMiB);
  WriteMap(medium, 2000, 64 * kMiB);
  WriteMap(small, 2000, 0);
  WriteMap(large, 20000, 0);
  WriteLibrary(lib2k, 2000);
  WriteLibrary(lib20k, 20000);
  WriteLibrary(lib50k, 50000);
  WriteLibrary(lib10, 10);
  WriteLibrary(lib50k_by_hand, 50000, false);
  // A run that would change no flags word leaves the map alone, so the runs
  // on a map take the two forms of a library in turn: each one rewrites it.
  std::map<std::string, int> runs_on;
  auto library_for = [&runs_on](const std::string& map, const std::string& lib) {
    return runs_on[map]++ % 2 == 0 ? lib : lib + ".next";
  };
  auto batch = [&](const std::string& map, const std::string& lib) {
    return [&program, &folder, &library_for, map, lib] {
      return RunBatch(program, map, library_for(map, lib), folder);
    };
  };
  auto replace = [&folder](const std::string& map) {
    return [&folder, map] {
      auto start = std::chrono::steady_clock::now();
      DurableReplace(map, folder);
      return Run{Seconds(std::chrono::steady_clock::now() - start), 0};
    };
  };

  int code = 0;
  std::vector<double> t;
  // Warm the page cache first.
  DurableReplace(big, folder);
  if (!Measure({[&] {
                  auto start = std::chrono::steady_clock::now();
                  DurableReplace(big, folder);
                  return Run{Seconds(std::chrono::steady_clock::now() - start), 0};
                },
                batch(big, lib2k), batch(big, lib50k)},
               &t)) {
    std::printf("tarvose_mini failed\n");
    return 1;
  }
  std::printf("256 MiB map, 2,000 texture records (median of %zu runs, taking turns)\n", kRounds);
  std::printf("  durable replace (copy, flush, rename, flush folder):  %.3f s\n", t[0]);
  std::printf("  tarvose_mini, 2,000-entry library:                    %.3f s  (%.2f times)\n",
              t[1], t[1] / t[0]);
  std::printf("  tarvose_mini, 50,000-entry library:                   %.3f s  (%.2f times)\n",
              t[2], t[2] / t[0]);
  std::printf("  goal: at most 1.10 times\n");

  DurableReplace(medium, folder);
  if (!Measure({replace(medium), batch(medium, lib10), batch(medium, lib2k), batch(medium, lib50k),
                batch(small, lib10), batch(small, lib50k), batch(medium, lib50k_by_hand)},
               &t)) {
    std::printf("tarvose_mini failed\n");
    return 1;
  }
  std::printf("64 MiB map, 2,000 texture records (median of %zu runs, taking turns)\n", kRounds);
  std::printf("  durable replace (copy, flush, rename, flush folder):  %.3f s\n", t[0]);
  for (std::size_t i = 1; i <= 3; ++i) {
    static const char* const kSizes[] = {"", "10", "2,000", "50,000"};
    std::printf("  tarvose_mini, %6s-entry library:                   %.3f s  (%.2f times)\n",
                kSizes[i], t[i], t[i] / t[0]);
  }
  std::printf("  goal: at most 1.05 times with 50,000 entries\n");
  std::printf("  tarvose_mini, 50,000 entries not in the editor's order:  %.3f s  (%.2f times)\n",
              t[6], t[6] / t[0]);
  std::printf("  reading the 50,000-entry library (goal: under 0.1 of the update with 10)\n");
  const std::string definitions = folder + "surfaceflags.ini";
  for (bool whole : {false, true}) {
    const auto [first, then] =
        LibraryReadSeconds(whole ? lib50k_by_hand : lib50k, medium, definitions, whole);
    std::printf("    %s\n", whole ? "in another order, read whole (ReadTextureLibrary):"
                                  : "in the editor's order, for the map's keys (LibraryLookup):");
    std::printf("      in this process, first read:    %5.1f ms  (%.3f)\n", 1000 * first,
                first / t[1]);
    std::printf("      in this process, median of 20:  %5.1f ms  (%.3f)\n", 1000 * then,
                then / t[1]);
  }
  std::printf("    the program on a small map, less with 10 entries:  %5.1f ms  (%.3f)\n",
              1000 * (t[5] - t[4]), (t[5] - t[4]) / t[1]);

  if (!Measure({batch(small, lib2k), batch(large, lib20k), batch(small, lib50k)}, &t)) {
    std::printf("tarvose_mini failed\n");
    return 1;
  }
  std::printf("tarvose_mini, as many library entries as records, 1 MiB of other lumps\n");
  std::printf("  2,000:   %.3f s\n", t[0]);
  std::printf("  20,000:  %.3f s  (%.1f times; goal: within 12)\n", t[1], t[1] / t[0]);
  std::printf("tarvose_mini, 50,000-entry library, 2,000-record map:  %.3f s  (goal: 0.3 s)\n",
              t[2]);

  long medium_kib = RunBatch(program, medium, library_for(medium, lib2k), folder).peak_kib;
  const std::string last_library = library_for(big, lib2k);
  long big_kib = RunBatch(program, big, last_library, folder).peak_kib;
  std::printf("peak resident memory of tarvose_mini, 2,000-entry library\n");
  std::printf("  64 MiB map:   %ld KiB\n", medium_kib);
  std::printf("  256 MiB map:  %ld KiB\n", big_kib);
  if (medium_kib < 0 || big_kib < 0) code = 1;

  // The same library once more: nothing to change, so the map is only read
  // up to its textures and left alone.
  if (!Measure({[&] { return RunBatch(program, big, last_library, folder, false); }}, &t)) {
    std::printf("tarvose_mini failed\n");
    return 1;
  }
  std::printf("256 MiB map already as the library has it (not rewritten):  %.3f s\n", t[0]);

  if (argc > 2 && !RealMaps(program, folder, WithFinalSeparator(argv[2]))) code = 1;
  if (!OnACloningFileSystem(program)) code = 1;

  for (const std::string& f :
       {big, medium, small, large, lib2k, lib20k, lib50k, lib10, lib2k + ".next", lib20k + ".next",
        lib50k + ".next", lib10 + ".next", lib50k_by_hand, lib50k_by_hand + ".next",
        folder + "surfaceflags.ini"}) {
    std::remove(f.c_str());
  }
  return code;
}
