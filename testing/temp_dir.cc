#include "testing/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "platform/env.h"
#include "platform/file_fill.h"

namespace tarvo::testing {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& base_folder) {
  // A name nobody has taken: create_directory fails on an existing one.
  const std::filesystem::path base = base_folder;
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        base / ("tarvose-test-" + std::to_string(random() % 1000000000));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      // Private, as mkdtemp makes it: tests decide who else may enter.
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
      path_ = candidate.string() + static_cast<char>(std::filesystem::path::preferred_separator);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

std::string InMemoryTempBase() {
  std::error_code error;
  const std::filesystem::path shm = "/dev/shm";
  if (std::filesystem::is_directory(shm, error)) {
    TempDir probe(shm.string());  // throws where it cannot be written
    return shm.string();
  }
  return std::filesystem::temp_directory_path().string();
}

std::string CopyWayIn(const std::string& folder) {
  TempDir probe(folder);
  WriteFile(probe.File("from"), std::string(8192, 'x'));
  Env& env = Env::Default();
  std::unique_ptr<File> from = env.Open(probe.File("from"), OpenMode::kRead);
  std::unique_ptr<File> to = env.Open(probe.File("to"), OpenMode::kCreate);
  return CopyWayText(FillByFileSystem(*from, *to, from->Size()));
}

std::set<std::string> PathsBelow(const std::string& folder) {
  std::set<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    paths.insert(entry.path().string());
  }
  return paths;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Make read-only folders of a test removable again.
  // Error codes throughout: a destructor must not throw.
  std::error_code walk;
  for (std::filesystem::recursive_directory_iterator it(path_, walk), end; !walk && it != end;
       it.increment(walk)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in) throw std::runtime_error("cannot read " + path);
  return bytes;
}

bool IsMapLockFile(const std::string& name) {
#ifdef _WIN32
  return name == ".tarvose.lock";
#else
  (void)name;
  return false;
#endif
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (IsMapLockFile(name)) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tarvo::testing
