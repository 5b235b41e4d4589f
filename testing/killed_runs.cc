#include "testing/killed_runs.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <thread>

#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo::testing {
namespace {

// The names in `folder` besides the map and `kept`, sorted.
std::vector<std::string> Others(const std::filesystem::path& folder, const std::string& map,
                                const std::vector<std::string>& kept) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name != map && std::find(kept.begin(), kept.end(), name) == kept.end()) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

KilledRunsReport KillRuns(const KilledRuns& runs) {
  const std::filesystem::path map(runs.map);
  const std::filesystem::path folder = map.parent_path();
  const std::string name = map.filename().string();
  std::mt19937 random(runs.seed);
  std::uniform_int_distribution<long long> delay_us(0, runs.longest.count());
  KilledRunsReport report;
  ProcessOptions options;
  options.cwd = runs.cwd;
  for (int round = 0; round < runs.rounds; ++round) {
    const std::string at = "round " + std::to_string(round) + ": ";
    // What earlier rounds left stays, for the runs after them to remove.
    const std::vector<std::string> earlier = Others(folder, name, runs.kept);
    auto new_ones = [&] {
      std::vector<std::string> names;
      for (std::string& file : Others(folder, name, runs.kept)) {
        if (!std::binary_search(earlier.begin(), earlier.end(), file)) {
          names.push_back(std::move(file));
        }
      }
      return names;
    };
    WriteFile(runs.map, runs.original);
    ChildProcess child(runs.program, runs.args, options);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    const bool copying = Others(folder, name, runs.kept) != earlier;
    child.Signal(kKillSignal);
    const ProcessResult result = child.Wait();
    if (result.term_signal != kKillSignal && result.exit_code != 0) {
      report.faults.push_back(at + "ended with " + std::to_string(result.exit_code) + ": " +
                              result.output);
    }
    const std::string now = ReadFile(runs.map);
    if (now == runs.updated) {
      ++report.after;
    } else if (now == runs.original) {
      (copying ? report.during : report.before) += 1;
    } else {
      report.faults.push_back(at + "a map of " + std::to_string(now.size()) +
                              " bytes that is neither the old nor the new one");
    }
    std::vector<std::string> left = new_ones();
    for (int wait_ms = 0; !left.empty() && wait_ms < 5000; wait_ms += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      left = new_ones();
    }
    for (const std::string& file : left) {
      const std::filesystem::path copy = folder / file;
      const std::string bytes =
          left.size() == 1 && now == runs.original ? ReadFile(copy.string()) : "?";
      if (bytes.empty()) {
        ++report.empty_copies;
      } else if (bytes == runs.updated) {
        ++report.complete_copies;
      } else {
        std::error_code error;
        report.faults.push_back(at + "left " + file + " of " +
                                std::to_string(std::filesystem::file_size(copy, error)) + " bytes");
        std::filesystem::remove(copy);
      }
    }
  }
  // One more run, not killed, removes every leftover of the rounds.
  WriteFile(runs.map, runs.original);
  const ProcessResult last = RunProcess(runs.program, runs.args, options);
  if (last.exit_code != 0) {
    report.faults.push_back("the last run ended with " + std::to_string(last.exit_code) + ": " +
                            last.output);
  }
  if (ReadFile(runs.map) != runs.updated) {
    report.faults.push_back("the last run left no new map");
  }
  for (const std::string& file : Others(folder, name, runs.kept)) {
    report.faults.push_back("the last run left " + file);
  }
  return report;
}

ProcessResult TimeOneRun(KilledRuns& runs) {
  WriteFile(runs.map, runs.original);
  const auto start = std::chrono::steady_clock::now();
  ProcessResult result = RunProcess(runs.program, runs.args, "", runs.cwd);
  runs.longest = std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::steady_clock::now() - start) *
                 3 / 2;
  runs.updated = ReadFile(runs.map);
  return result;
}

}  // namespace tarvo::testing
