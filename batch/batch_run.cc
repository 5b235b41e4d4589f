#include "batch/batch_run.h"

#include <exception>

#include "batch/command_line.h"
#include "bsp/bsp_file.h"
#include "mapedit/map_updater.h"
#include "bsp/textures_lump.h"
#include "common/file_locations.h"
#include "common/info_request.h"
#include "platform/paths.h"
#include "common/text.h"
#include "library/texture_library.h"
#include "surface/surface_parms.h"

namespace tarvo {
namespace {

// Ends the run with the given exit code once its output is written.
struct EndOfRun {
  int code;
};

class BatchRun {
 public:
  BatchRun(Env& env, const std::vector<std::string>& args, std::ostream& out,
           std::istream& in)
      : env_(env), args_(args), out_(out), in_(in), files_(FileLocations::OfProcess(env)) {}

  void Main();

 private:
  [[noreturn]] void ReportError(int code);
  void Pause();
  void LoadDefinitions();
  void LoadLibrary();
  void CheckMap();
  void UpdateMap();
  void ReportStaleBotFile();

  Env& env_;
  const std::vector<std::string>& args_;
  std::ostream& out_;
  std::istream& in_;
  FileLocations files_;
  RunSettings settings_;
  SurfaceParms parms_;
  StringList library_;
  BspState bsp_;
};

void BatchRun::Main() {
  settings_ = ParseCommandLine(args_, {files_.Library(), files_.Definitions()}, out_);
  if (args_.empty()) ReportError(1);
  if (!env_.FileExists(settings_.MapFile)) ReportError(2);
  LoadDefinitions();
  LoadLibrary();
  CheckMap();
  UpdateMap();
  out_ << "\n";
  Pause();
  out_ << "\n";
}

void BatchRun::LoadDefinitions() {
  out_ << "> Using surface flags from " << settings_.SurfaceParmFile << "\n";
  if (!env_.FileExists(settings_.SurfaceParmFile)) ReportError(3);
  LoadSurfaceParms(env_, settings_.SurfaceParmFile, parms_);
  if (settings_.DebugMode) {
    for (std::size_t i = 0; i < parms_.MaterialList.size(); ++i) {
      out_ << "  - " << parms_.MaterialList.Name(i) << " = "
           << StringList::ValueOf(parms_.MaterialList[i]) << "\n";
    }
  }
  if (parms_.MaterialList.empty()) ReportError(7);
  out_ << "  " << parms_.MaterialList.size() << " materials defined\n";
}

void BatchRun::LoadLibrary() {
  out_ << "> Using library " << settings_.LibraryFile << "\n";
  // The user's own library begins as a copy of the bundled one.
  if (settings_.LibraryFile == files_.Library()) files_.StartLibrary();
  if (!env_.FileExists(settings_.LibraryFile)) ReportError(4);
  LibraryObserver listing;
  if (settings_.DebugMode) {
    listing = [this](const std::string& name, const std::string& value) {
      out_ << "  - " << TrimChars(name, std::string_view(" \0", 2)) << " = "
           << value << "\n";
    };
  }
  ReadTextureLibrary(env_, settings_.LibraryFile, library_, true, parms_, listing);
  out_ << "  " << library_.size() << " texture(s) loaded\n";
  if (library_.empty()) ReportError(6);
}

void BatchRun::CheckMap() {
  out_ << "> Loading map " << settings_.MapFile << "\n";
  LoadBSP(env_, settings_.MapFile, bsp_);
  if (bsp_.BspStatus != kBspLoaded) ReportError(5);
  out_ << "  " << RecordCount(bsp_.Directory[kTexturesLump])
       << " texture(s) in map\n";
}

void BatchRun::UpdateMap() {
  out_ << "> Updating map... " << std::flush;
  RecordObserver listing;
  if (settings_.DebugMode) {
    out_ << "\n";
    listing = [this](std::string_view key, bool updated) {
      out_ << "  - " << key << (updated ? " *" : "") << "\n";
    };
  }
  std::int32_t updated =
      UpdateMapFlags(env_, settings_.MapFile, library_, parms_, listing);
  out_ << "done (" << updated << " texture(s) updated)\n";
  library_.Clear();
  if (updated > 0) ReportStaleBotFile();
}

// The bot file beside the map was made for the map as it was: the game
// refuses it as out of date until the map compiler rebuilds it.
void BatchRun::ReportStaleBotFile() {
  const std::string aas = ChangeFileExt(settings_.MapFile, ".aas");
  if (!env_.FileExists(aas)) return;
  std::string map = settings_.MapFile;
  if (map.find_first_of(" \t") != std::string::npos) map = "\"" + map + "\"";
  out_ << "  " << aas << " is out of date now; rebuild it with: bspc -bsp2aas "
       << map << "\n";
}

void BatchRun::Pause() {
  if (!settings_.PauseAtEnd) return;
  out_ << "\nPress [Enter] to continue...\n" << std::flush;
  std::string line;
  std::getline(in_, line);
}

void BatchRun::ReportError(int code) {
  switch (code) {
    case 1:
      out_ << "*** Error: Not enough parameters (" << args_.size() << ")";
      break;
    case 2:
      out_ << "*** Error: Map file not found (" << settings_.MapFile << ")";
      break;
    case 3:
      out_ << "*** Error: Surfaceparm file not found (" << settings_.SurfaceParmFile << ")";
      break;
    case 4:
      out_ << "*** Error: Library file not found (" << settings_.LibraryFile << ")";
      break;
    case 5:
      out_ << "  " << BspStatusText(bsp_.BspStatus) << " - " << args_[0];
      break;
    case 6:
      out_ << "*** Error: Empty libray (" << settings_.LibraryFile << ")";
      break;
    case 7:
      out_ << "*** Error: No materials defined in " << settings_.SurfaceParmFile;
      break;
  }
  out_ << "\n\nUsage: \n" << UsageLine(FileNamePart(env_.ExecutablePath())) << "\n\n";
  Pause();
  out_ << "\n";
  throw EndOfRun{kExitReportedError};
}

}  // namespace

int RunBatch(Env& env, const std::vector<std::string>& args, std::ostream& out,
             std::istream& in) {
  try {
    switch (FindInfoRequest(args)) {
      case InfoRequest::kHelp: {
        const FileLocations files = FileLocations::OfProcess(env);
        PrintHelp(FileNamePart(env.ExecutablePath()), {files.Library(), files.Definitions()},
                  out);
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
    BatchRun(env, args, out, in).Main();
  } catch (const EndOfRun& end) {
    return end.code;
  } catch (const std::exception& e) {
    out << "\n*** Failure: " << e.what() << "\n";
    out.flush();
    return kExitFailure;
  }
  out.flush();
  return kExitSuccess;
}

}  // namespace tarvo
