// Benchmark of the map update against a plain durable copy of the same
// file, and of the update's peak memory at two map sizes.
//
//   bench_update [folder]     (default: the current folder)
//
// Builds synthetic maps (2,000 texture records and one large lump), times
// UpdateMapFlags on the 256 MiB map and a copy-then-fsync of it, and runs
// tarvose_mini (beside this program) on a 64 MiB and the 256 MiB map to read
// each run's peak resident memory.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bsp/map_updater.h"
#include "platform/env.h"
#include "platform/string_list.h"
#include "surface/surface_parms.h"
#include "testing/map_builder.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

constexpr int kRecords = 2000;
constexpr std::int64_t kMiB = 1 << 20;

std::string TextureName(int i) { return "textures/bench/texture_" + std::to_string(i); }

// Writes a map of `total` bytes: header, textures lump, then the rest as
// one lump, written in chunks so the benchmark itself stays small.
void WriteMap(const std::string& path, std::int64_t total) {
  std::string records;
  for (int i = 0; i < kRecords; ++i) {
    records += testing::Record(TextureName(i), (i % 7) << 20, 1);
  }
  const std::int64_t textures_at = 144;
  const std::int64_t rest_at = textures_at + static_cast<std::int64_t>(records.size());
  std::string header = "IBSP" + testing::Le32(46);
  for (int lump = 0; lump < 17; ++lump) {
    std::int64_t offset = lump == 1 ? textures_at : rest_at;
    std::int64_t length = lump == 1 ? static_cast<std::int64_t>(records.size())
                          : lump == 14 ? total - rest_at
                                       : 0;
    header += testing::Le32(static_cast<std::int32_t>(offset));
    header += testing::Le32(static_cast<std::int32_t>(length));
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(header.data(), 1, header.size(), f);
  std::fwrite(records.data(), 1, records.size(), f);
  std::string chunk(kMiB, '\0');
  for (std::int64_t left = total - rest_at; left > 0;) {
    for (std::size_t i = 0; i < chunk.size(); i += 4096) chunk[i] = static_cast<char>(left >> 12);
    std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kMiB));
    std::fwrite(chunk.data(), 1, n, f);
    left -= static_cast<std::int64_t>(n);
  }
  std::fclose(f);
}

void WriteDefinitions(const std::string& folder) {
  testing::WriteFile(folder + "surfaceflags.ini",
                     "[Flags]\nCount=3\n[Materials]\nCount=3\n"
                     "Material1.Name=None\nMaterial1.Value=0\n"
                     "Material2.Name=Metal\nMaterial2.Value=1\n"
                     "Material3.Name=Wood\nMaterial3.Value=2\n");
  std::string lib;
  for (int i = 0; i < kRecords; i += 2) lib += TextureName(i) + " = Wood\r\n";
  testing::WriteFile(folder + "bench.lib", lib);
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Copies `from` to `to` with a 1 MiB buffer and flushes the copy to disk.
void DurableCopy(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> buffer(kMiB);
  for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;) {
    if (::write(out, buffer.data(), static_cast<std::size_t>(n)) != n) break;
  }
  ::fsync(out);
  ::close(out);
  ::close(in);
}

// Runs tarvose_mini on the map and returns its peak resident memory in KiB.
long PeakMemoryOfBatchRun(const std::string& program, const std::string& map,
                          const std::string& folder) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    std::string lib = "/lib:" + folder + "bench.lib";
    std::string surf = "/surf:" + folder + "surfaceflags.ini";
    ::execl(program.c_str(), program.c_str(), map.c_str(), lib.c_str(), surf.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

}  // namespace
}  // namespace tarvo

int main(int argc, char** argv) {
  using namespace tarvo;
  using Clock = std::chrono::steady_clock;
  std::string folder = argc > 1 ? std::string(argv[1]) : std::string(".");
  if (folder.back() != '/') folder += '/';
  const std::string big = folder + "bench_256.bsp";
  const std::string small = folder + "bench_64.bsp";
  const std::string copy = folder + "bench_copy.bsp";

  std::printf("Building synthetic maps in %s ...\n", folder.c_str());
  WriteMap(big, 256 * kMiB);
  WriteMap(small, 64 * kMiB);
  WriteDefinitions(folder);

  SurfaceParms parms;
  LoadSurfaceParms(Env::Default(), folder + "surfaceflags.ini", parms);
  StringList library;
  for (int i = 0; i < kRecords; i += 2) library.SetValue(TextureName(i), "Wood");

  // Warm the page cache, then alternate the two so neither gets an edge.
  DurableCopy(big, copy);
  std::vector<double> update_s, copy_s;
  for (int round = 0; round < 3; ++round) {
    auto t0 = Clock::now();
    std::int32_t updated = UpdateMapFlags(Env::Default(), big, library, parms, {});
    auto t1 = Clock::now();
    DurableCopy(big, copy);
    auto t2 = Clock::now();
    update_s.push_back(Seconds(t1 - t0));
    copy_s.push_back(Seconds(t2 - t1));
    if (updated != kRecords / 2) {
      std::printf("unexpected update count %d\n", updated);
      return 1;
    }
  }
  std::sort(update_s.begin(), update_s.end());
  std::sort(copy_s.begin(), copy_s.end());
  double u = update_s[1], c = copy_s[1];
  std::printf("map: 256 MiB, %d texture records (median of 3 runs)\n", kRecords);
  std::printf("  UpdateMapFlags:        %.3f s  (%.0f MiB/s)\n", u, 256 / u);
  std::printf("  durable copy (fsync):  %.3f s  (%.0f MiB/s)\n", c, 256 / c);
  std::printf("  ratio update / copy:   %.2f\n", u / c);

  std::string program = ExecutableFolder(Env::Default()) + "tarvose_mini";
  long rss_small = PeakMemoryOfBatchRun(program, small, folder);
  long rss_big = PeakMemoryOfBatchRun(program, big, folder);
  std::printf("peak resident memory of tarvose_mini:\n");
  std::printf("  64 MiB map:   %ld KiB\n", rss_small);
  std::printf("  256 MiB map:  %ld KiB\n", rss_big);

  for (const std::string& f : {big, small, copy, folder + "bench.lib",
                               folder + "surfaceflags.ini"}) {
    std::remove(f.c_str());
  }
  return rss_small < 0 || rss_big < 0 ? 1 : 0;
}
