#include "batch/batch_run.h"

#include <cstdio>
#include <exception>
#include <sstream>

#include "batch/command_line.h"
#include "bsp/bsp_file.h"
#include "bsp/textures_lump.h"
#include "common/file_locations.h"
#include "common/info_request.h"
#include "common/text.h"
#include "library/texture_library.h"
#include "mapedit/flag_changes.h"
#include "mapedit/map_updater.h"
#include "platform/paths.h"
#include "platform/text_compare.h"
#include "surface/surface_parms.h"

namespace tarvo {
namespace {

// Ends the run with the given exit code once its output is written.
struct EndOfRun {
  int code;
};

// The code of a run on several maps: the worst of its maps', a reported
// error before a failure before a change that --check found.
int Worse(int a, int b) {
  auto rank = [](int code) {
    switch (code) {
      case kExitReportedError:
        return 3;
      case kExitFailure:
        return 2;
      case kExitDrift:
        return 1;
      default:
        return 0;
    }
  };
  return rank(b) > rank(a) ? b : a;
}

// The map file of `map` (a name ending in ".bsp"): itself, or where only a
// file whose ending differs in case lies there ("mymap.BSP", as maps made on
// Windows often are named), that one, the first of them in name order.
// Where names are compared without case (Windows) the map itself is found.
std::string MapOnDisk(Env& env, const std::string& map) {
  if (env.FileExists(map)) return map;
  const std::string stem = FileNamePart(ChangeFileExt(map, ""));
  if (stem.empty()) return map;
  std::string found;
  for (const DirEntry& entry : env.Find(ChangeFileExt(map, ".*"))) {
    if (entry.is_directory || ChangeFileExt(entry.name, "") != stem ||
        !SameTextAscii(ExtensionOf(entry.name), ".bsp")) {
      continue;
    }
    if (found.empty() || entry.name < found) found = entry.name;
  }
  return found.empty() ? map : FolderPart(map) + found;
}

// A flags word as the definitions write it: "$" and eight hexadecimal digits.
std::string FlagsText(std::int32_t flags) {
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(flags));
  return text;
}

class BatchRun {
 public:
  BatchRun(Env& env, const std::vector<std::string>& args, std::ostream& out, std::istream& in)
      : env_(env),
        args_(args),
        out_(out),
        in_(in),
        files_(FileLocations::OfProcess(env)),
        library_(env, true, parms_) {}

  int Main();

 private:
  [[noreturn]] void ReportError(int code, const std::string& map = "");
  void ReportFailure(const std::exception& e);
  void Pause();
  void LoadDefinitions();
  void LoadLibrary();
  std::vector<std::string> KeysOfMaps();
  int RunMap(const std::string& map);
  int TryMap(const std::string& map);
  int UpdateMap(const std::string& map);
  int LookAtMap(const std::string& map);
  void ReportStaleBotFile(const std::string& map);
  // Where the lines of a run go: nowhere when the settings are quiet.
  std::ostream& Info() { return settings_.Quiet() ? nowhere_ : out_; }
  // " <map>" in the line that begins a map's update, when there are several.
  std::string Named(const std::string& map) const { return several_ ? " " + map : ""; }
  // "<map>: " at the start of its "done" text, when there are several.
  std::string DoneName(const std::string& map) const { return several_ ? map + ": " : ""; }

  Env& env_;
  const std::vector<std::string>& args_;
  std::ostream& out_;
  std::istream& in_;
  std::ostream nowhere_{nullptr};
  FileLocations files_;
  RunSettings settings_;
  bool several_ = false;
  SurfaceParms parms_;
  LibraryLookup library_;
  std::int32_t bsp_status_ = kBspNotLoaded;
};

int BatchRun::Main() {
  settings_ = ParseCommandLine(args_, {files_.Library(), files_.Definitions()}, out_);
  for (std::string& map : settings_.MapFiles) map = MapOnDisk(env_, map);
  try {
    if (!settings_.Mistakes.empty()) ReportError(8);
    if (args_.empty()) ReportError(1);
    several_ = settings_.MapFiles.size() > 1;
    if (!several_) {
      // One map is tested before anything is read, as it always was.
      const std::string map = settings_.MapFiles.empty() ? "" : settings_.MapFiles[0];
      if (!env_.FileExists(map)) ReportError(2, map);
    }
    LoadDefinitions();
    LoadLibrary();
    int code = kExitSuccess;
    for (const std::string& map : settings_.MapFiles) code = Worse(code, RunMap(map));
    library_.Clear();
    Info() << "\n";
    Pause();
    Info() << "\n";
    return code;
  } catch (const std::exception& e) {
    ReportFailure(e);
    return kExitFailure;
  }
}

void BatchRun::LoadDefinitions() {
  Info() << "> Using surface flags from " << settings_.SurfaceParmFile << "\n";
  if (!env_.FileExists(settings_.SurfaceParmFile)) ReportError(3);
  LoadSurfaceParms(env_, settings_.SurfaceParmFile, parms_);
  if (settings_.Lists()) {
    for (std::size_t i = 0; i < parms_.MaterialList.size(); ++i) {
      Info() << "  - " << parms_.MaterialList.Name(i) << " = "
             << StringList::ValueOf(parms_.MaterialList[i]) << "\n";
    }
  }
  if (parms_.MaterialList.empty()) ReportError(7);
  Info() << "  " << parms_.MaterialList.size() << " materials defined\n";
}

void BatchRun::LoadLibrary() {
  Info() << "> Using library " << settings_.LibraryFile << "\n";
  // The user's own library begins as a copy of the bundled one.
  if (settings_.LibraryFile == files_.Library()) files_.StartLibrary();
  if (!env_.FileExists(settings_.LibraryFile)) ReportError(4);
  LibraryObserver listing;
  if (settings_.Lists()) {
    listing = [this](std::string_view name, std::string_view value) {
      Info() << "  - " << TrimCharsView(name, std::string_view(" \0", 2)) << " = " << value << "\n";
    };
  }
  // Listed, every line is told; otherwise only the entries of the maps'
  // textures are kept.
  if (settings_.Lists()) {
    library_.ReadAll(settings_.LibraryFile, listing);
  } else {
    library_.ReadFor(settings_.LibraryFile, KeysOfMaps());
  }
  Info() << "  " << library_.size() << " texture(s) loaded\n";
  if (library_.empty()) ReportError(6);
}

// The record keys of the run's maps, read ahead for the library. A map
// that cannot be read now adds none: its own turn reports why, and a key
// that a map holds by then all the same is looked up in the whole library.
std::vector<std::string> BatchRun::KeysOfMaps() {
  std::vector<std::string> keys;
  for (const std::string& map : settings_.MapFiles) {
    try {
      std::vector<std::string> of_map = MapTextureKeys(env_, map);
      keys.insert(keys.end(), std::make_move_iterator(of_map.begin()),
                  std::make_move_iterator(of_map.end()));
    } catch (const std::exception&) {
    }
  }
  return keys;
}

// One map of the run: with several maps a failure is reported and the next
// map follows; a single map's failure ends the run, as it always did.
int BatchRun::RunMap(const std::string& map) {
  try {
    return TryMap(map);
  } catch (const std::exception& e) {
    if (!several_) throw;
    ReportFailure(e);
    return kExitFailure;
  }
}

int BatchRun::TryMap(const std::string& map) {
  if (several_ && !env_.FileExists(map)) {
    out_ << "*** Error: Map file not found (" << map << ")\n";
    return kExitReportedError;
  }
  Info() << "> Loading map " << map << "\n";
  BspState bsp;
  if (settings_.LooksOnly()) {
    std::unique_ptr<File> file = env_.Open(map, OpenMode::kRead);
    LoadBSP(*file, bsp);
    file->Close();
  } else {
    LoadBSP(env_, map, bsp);
  }
  if (bsp.BspStatus != kBspLoaded) {
    bsp_status_ = bsp.BspStatus;
    if (!several_) ReportError(5);
    out_ << "  " << BspStatusText(bsp.BspStatus) << " - " << map << "\n";
    return kExitReportedError;
  }
  Info() << "  " << RecordCount(bsp.Directory[kTexturesLump]) << " texture(s) in map\n";
  return settings_.LooksOnly() ? LookAtMap(map) : UpdateMap(map);
}

// Rewrites the map when at least one flags word changes; otherwise the map
// is left as it is, file, name and time, and its bot file still fits it.
int BatchRun::UpdateMap(const std::string& map) {
  out_ << "> Updating map" << Named(map) << "... " << std::flush;
  if (settings_.DebugMode) out_ << "\n";
  std::ostringstream unchanged_listing;
  FlagChangeObserver look;
  if (settings_.DebugMode) {
    look = [&](std::string_view key, bool chosen, std::int32_t, std::int32_t) {
      unchanged_listing << "  - " << key << (chosen ? " *" : "") << "\n";
    };
  }
  if (FindFlagChanges(env_, map, library_, parms_, look).changed == 0) {
    out_ << unchanged_listing.str() << "done (" << DoneName(map)
         << "nothing changed, map not rewritten)\n";
    return kExitSuccess;
  }
  RecordObserver listing;
  if (settings_.DebugMode) {
    listing = [this](std::string_view key, bool updated) {
      out_ << "  - " << key << (updated ? " *" : "") << "\n";
    };
  }
  CopyWay way = CopyWay::kStream;
  std::int32_t updated = UpdateMapFlags(env_, map, library_, parms_, listing, &way);
  if (settings_.DebugMode) out_ << "  (copy of the map " << CopyWayText(way) << ")\n";
  out_ << "done (" << DoneName(map) << updated << " texture(s) updated)\n";
  ReportStaleBotFile(map);
  return kExitSuccess;
}

// What an update would do, from the map read only.
int BatchRun::LookAtMap(const std::string& map) {
  Info() << "> Checking map" << Named(map) << "... " << std::flush;
  if (settings_.Lists()) Info() << "\n";
  FlagChangeObserver look;
  if (settings_.Lists()) {
    look = [this](std::string_view key, bool chosen, std::int32_t old_flags,
                  std::int32_t new_flags) {
      Info() << "  - " << key << (chosen ? " *" : "");
      if (new_flags != old_flags) {
        Info() << " (flags " << FlagsText(old_flags) << " would become " << FlagsText(new_flags)
               << ")";
      }
      Info() << "\n";
    };
  }
  const FlagChanges changes = FindFlagChanges(env_, map, library_, parms_, look);
  if (changes.changed == 0) {
    Info() << "done (" << DoneName(map) << "nothing would change)\n";
    return kExitSuccess;
  }
  Info() << "done (" << DoneName(map) << changes.changed << " texture(s) would change)\n";
  if (settings_.Quiet()) out_ << map << ": " << changes.changed << " texture(s) would change\n";
  return settings_.CheckOnly ? kExitDrift : kExitSuccess;
}

// The bot file beside the map was made for the map as it was: the game
// refuses it as out of date until the map compiler rebuilds it.
void BatchRun::ReportStaleBotFile(const std::string& map) {
  const std::string aas = ChangeFileExt(map, ".aas");
  if (!env_.FileExists(aas)) return;
  std::string shown = map;
  if (shown.find_first_of(" \t") != std::string::npos) shown = "\"" + shown + "\"";
  out_ << "  " << aas << " is out of date now; rebuild it with: bspc -bsp2aas " << shown << "\n";
}

void BatchRun::Pause() {
  if (!settings_.PauseAtEnd) return;
  out_ << "\nPress [Enter] to continue...\n" << std::flush;
  std::string line;
  std::getline(in_, line);
}

void BatchRun::ReportFailure(const std::exception& e) {
  out_ << (settings_.Quiet() ? "" : "\n") << "*** Failure: " << e.what() << "\n" << std::flush;
}

void BatchRun::ReportError(int code, const std::string& map) {
  switch (code) {
    case 1:
      out_ << "*** Error: Not enough parameters (" << args_.size() << ")";
      break;
    case 2:
      out_ << "*** Error: Map file not found (" << map << ")";
      break;
    case 3:
      out_ << "*** Error: Surfaceparm file not found (" << settings_.SurfaceParmFile << ")";
      break;
    case 4:
      out_ << "*** Error: Library file not found (" << settings_.LibraryFile << ")";
      break;
    case 5:
      out_ << "  " << BspStatusText(bsp_status_) << " - " << args_[0];
      break;
    case 6:
      out_ << "*** Error: Empty libray (" << settings_.LibraryFile << ")";
      break;
    case 7:
      out_ << "*** Error: No materials defined in " << settings_.SurfaceParmFile;
      break;
    case 8:
      for (std::size_t i = 0; i < settings_.Mistakes.size(); ++i) {
        out_ << (i > 0 ? "\n" : "") << "*** Error: " << settings_.Mistakes[i];
      }
      break;
  }
  out_ << "\n";
  Info() << "\nUsage: \n" << UsageLine(FileNamePart(env_.ExecutablePath())) << "\n\n";
  Pause();
  Info() << "\n";
  throw EndOfRun{kExitReportedError};
}

}  // namespace

int RunBatch(Env& env, const std::vector<std::string>& args, std::ostream& out, std::istream& in) {
  int code = kExitSuccess;
  try {
    switch (FindInfoRequest(SwitchArguments(args))) {
      case InfoRequest::kHelp: {
        const FileLocations files = FileLocations::OfProcess(env);
        PrintHelp(FileNamePart(env.ExecutablePath()), {files.Library(), files.Definitions()}, out);
        out.flush();
        return kExitSuccess;
      }
      case InfoRequest::kVersion:
        PrintVersion(out);
        out.flush();
        return kExitSuccess;
      case InfoRequest::kNone:
        break;
    }
    code = BatchRun(env, args, out, in).Main();
  } catch (const EndOfRun& end) {
    code = end.code;
  } catch (const std::exception& e) {
    out << "\n*** Failure: " << e.what() << "\n";
    code = kExitFailure;
  }
  out.flush();
  return code;
}

}  // namespace tarvo
