#include "common/file_locations.h"

#include <vector>

#include "platform/environment.h"
#include "platform/line_reader.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace tarvo {
namespace {

constexpr const char* kDefinitionsName = "surfaceflags.ini";
constexpr const char* kLibraryName = "tarvose.lib";
constexpr const char* kSettingsName = "tarvose2.ini";
// The folder of ours inside each of the user's base folders.
constexpr const char* kOwnFolder = "tarvose/";

std::string BaseFolder(const std::string& home, const std::string& variable,
                       const char* default_under_home) {
  if (variable.starts_with("/")) return WithFinalSeparator(variable);
  if (home.empty()) return std::string();
  return WithFinalSeparator(home) + default_under_home;
}

// `relative` taken from `folder`, with its "." and ".." resolved, so that
// the paths the programs show read as the user would write them.
std::string FolderFrom(const std::string& folder, const std::string& relative) {
  std::vector<std::string> parts;
  auto add = [&parts](std::string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
      if (i < path.size() && !IsPathSeparator(path[i])) continue;
      std::string_view part = path.substr(start, i - start);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      start = i + 1;
    }
  };
  add(folder);
  add(relative);
  std::string result = !folder.empty() && IsPathSeparator(folder[0]) ? "/" : "";
  for (const std::string& part : parts) result += part + "/";
  return result;
}

}  // namespace

UserFolders UserFoldersFrom(const std::string& home, const std::string& xdg_config_home,
                            const std::string& xdg_data_home, const std::string& xdg_state_home) {
  return UserFolders{BaseFolder(home, xdg_config_home, ".config/"),
                     BaseFolder(home, xdg_data_home, ".local/share/"),
                     BaseFolder(home, xdg_state_home, ".local/state/")};
}

UserFolders UserFoldersOfProcess() {
  return UserFoldersFrom(HomeFolder(), EnvironmentVariable("XDG_CONFIG_HOME"),
                         EnvironmentVariable("XDG_DATA_HOME"),
                         EnvironmentVariable("XDG_STATE_HOME"));
}

const char* const kDataFromProgram = TARVOSE_DATA_FROM_PROGRAM;

FileLocations::FileLocations(Env& env, const std::string& executable_path, UserFolders user,
                             const std::string& data_from_program)
    : env_(env),
      user_(std::move(user)),
      program_folder_(FolderPart(executable_path)),
      program_name_(FileNamePart(executable_path)),
      data_folder_(FolderFrom(program_folder_, data_from_program)),
      portable_(env.FileExists(program_folder_ + kDefinitionsName)) {
  // Without a home folder the user's files stay beside the program.
  for (std::string* base : {&user_.config_home, &user_.data_home, &user_.state_home}) {
    *base = base->empty() ? program_folder_ : *base + kOwnFolder;
  }
}

FileLocations FileLocations::OfProcess(Env& env) {
  return FileLocations(env, env.ExecutablePath(), UserFoldersOfProcess());
}

std::string FileLocations::Definitions() const {
  if (portable_) return program_folder_ + kDefinitionsName;
  const std::string own = user_.config_home + kDefinitionsName;
  return env_.FileExists(own) ? own : BundledDefinitions();
}

std::string FileLocations::Library() const {
  return (portable_ ? program_folder_ : user_.data_home) + kLibraryName;
}

std::string FileLocations::Settings() const {
  return (portable_ ? program_folder_ : user_.config_home) + kSettingsName;
}

std::string FileLocations::Log() const {
  return (portable_ ? program_folder_ : user_.state_home) + ChangeFileExt(program_name_, ".log");
}

std::string FileLocations::BundledDefinitions() const {
  return (portable_ ? program_folder_ : data_folder_) + kDefinitionsName;
}

std::string FileLocations::BundledLibrary() const {
  return (portable_ ? program_folder_ : data_folder_) + kLibraryName;
}

void FileLocations::StartLibrary() const {
  const std::string library = Library(), bundled = BundledLibrary();
  if (portable_ || env_.FileExists(library) || !env_.FileExists(bundled)) return;
  std::vector<std::string> lines;
  LineReader reader(env_, bundled);
  for (std::string line; reader.Next(&line);) lines.push_back(line);
  reader.Close();
  MakeFolderFor(library);
  WriteTextFile(env_, library, lines);
}

void FileLocations::MakeFolderFor(const std::string& path) const {
  CreateFolders(env_, FolderOf(path));
}

}  // namespace tarvo
