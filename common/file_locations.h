// Where the programs find and keep their files.
//
// Portable mode: when the program's own folder holds "surfaceflags.ini"
// (the build tree, an unpacked archive), every file is read and written
// beside the program.
//
// Installed mode, otherwise: the bundled files (the definitions and the
// starter library) lie in the installation's data folder,
// <prefix>/share/tarvose, found from the program's folder; the user's own
// files follow the XDG base directories:
//
//   definitions  $XDG_CONFIG_HOME/tarvose/surfaceflags.ini when the user has
//                one, else the bundled surfaceflags.ini
//   library      $XDG_DATA_HOME/tarvose/tarvose.lib, started as a copy of
//                the bundled tarvose.lib on first use
//   settings     $XDG_CONFIG_HOME/tarvose/tarvose2.ini
//   run log      $XDG_STATE_HOME/tarvose/tarvose2.log
//
// Nothing is ever written beside an installed program; the user's folders
// are made when a file is first written there.
#ifndef TARVOSE_COMMON_FILE_LOCATIONS_H_
#define TARVOSE_COMMON_FILE_LOCATIONS_H_

#include <string>

#include "platform/env.h"

namespace tarvo {

// The user's base folders, absolute, each ending with "/"; an empty one is
// unknown (no home folder).
struct UserFolders {
  std::string config_home;  // for the definitions and the settings
  std::string data_home;    // for the library
  std::string state_home;   // for the run log
};

// Each XDG variable's value when it is an absolute path (the base
// directory rules ignore a relative one), else its default under `home`:
// ~/.config, ~/.local/share, ~/.local/state.
UserFolders UserFoldersFrom(const std::string& home, const std::string& xdg_config_home,
                            const std::string& xdg_data_home, const std::string& xdg_state_home);

// UserFoldersFrom this process's environment.
UserFolders UserFoldersOfProcess();

// The installation's data folder as seen from the folder of its programs,
// as this build installs them ("../share/tarvose").
extern const char* const kDataFromProgram;

class FileLocations {
 public:
  // Finds the mode for the program at `executable_path`, whose data folder
  // is `data_from_program` relative to the program's folder.
  FileLocations(Env& env, const std::string& executable_path, UserFolders user,
                const std::string& data_from_program = kDataFromProgram);

  // For the running program and the user running it.
  static FileLocations OfProcess(Env& env);

  bool portable() const { return portable_; }

  // The definitions to read (the user's own in installed mode when they
  // exist at the moment of the call).
  std::string Definitions() const;
  // The library to read and update.
  std::string Library() const;
  // The settings file of the wizard.
  std::string Settings() const;
  // The run log: the program's name with the extension ".log".
  std::string Log() const;
  // The bundled definitions and starter library.
  std::string BundledDefinitions() const;
  std::string BundledLibrary() const;

  // Readies the library for its first use: in installed mode, when the
  // user has none yet and the bundled one exists, makes its folder and
  // writes a copy of the bundled library there. Throws an IoError when
  // that fails.
  void StartLibrary() const;

  // Makes the folder that `path` lies in, and the missing ones above it,
  // before a first write there. Throws an IoError when one cannot be made.
  void MakeFolderFor(const std::string& path) const;

 private:
  Env& env_;
  UserFolders user_;
  std::string program_folder_;  // ends with "/"
  std::string program_name_;
  std::string data_folder_;  // ends with "/"
  bool portable_;
};

}  // namespace tarvo

#endif  // TARVOSE_COMMON_FILE_LOCATIONS_H_
