// The settings file tarvose2.ini and the command line as the model takes
// them in at start, and the model's values written back at close.
#ifndef TARVOSE_WIZARD_MODEL_SETTINGS_H_
#define TARVOSE_WIZARD_MODEL_SETTINGS_H_

#include <string>
#include <vector>

#include "common/file_locations.h"
#include "platform/env.h"
#include "wizard/wizard_model.h"

namespace tarvo {

// What the program was started with.
struct StartCommand {
  // The command line without the program's name.
  std::vector<std::string> arguments;
  // Where a relative map on the command line is looked up, ending with "/".
  std::string current_folder;
  // The time of the start as the log shows it.
  std::string time_text;
};

// Debug mode and a map from the command line, the first lines of the log,
// then the values of the settings file at `settings_path` when there is one
// (its "LastMap" only when the command line names no map). Relative program
// paths of the file are made absolute against the file's folder. Without a
// file the start values stay. A file that cannot be read is an IoError,
// and the model remembers it (settings_unreadable).
void LoadSettings(Env& env, const std::string& settings_path, const StartCommand& command,
                  WizardModel& model);

// Finds the game of the settings' game program (reading a wrapper script
// when it is one) and takes its mods; an IoError when they cannot be read.
// A program whose reading fails is a game that cannot be used.
void LoadGame(Env& env, WizardModel& model);

// The game until LoadGame reads it: the settings' game program as a game
// that cannot be used yet, without mods.
void MarkGameUnread(Env& env, WizardModel& model);

// The process's current folder ending with a separator; empty when it no
// longer exists.
std::string StartFolder(Env& env);

// Logs "> Saving settings..." and writes the whole settings file anew;
// after a file that could not be read at start, an IoError saying why the
// file is kept instead.
void SaveSettings(Env& env, const std::string& settings_path, WizardModel& model);
// The same at close, into the settings file of `files`, its folder made
// when it is missing.
void SaveSettings(Env& env, const FileLocations& files, WizardModel& model);

// At close: the log's last line, with the time `time_text`, then in debug
// mode the whole log into the log file of `files`, its folder made when it
// is missing.
void CloseRunLog(Env& env, const FileLocations& files, const std::string& time_text,
                 WizardModel& model);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_MODEL_SETTINGS_H_
