#include "wizard/program_choice.h"

#include "game/game_installation.h"
#include "platform/paths.h"
#include "platform/text_compare.h"
#include "wizard/ansi_text.h"
#include "wizard/settings.h"

namespace tarvo {

namespace {

#ifdef _WIN32
// Windows runs a program by its extension.
constexpr const char* kProgramFilter = "Windows executable (*.exe)";
constexpr const char* kProgramExtension = "exe";
constexpr const char* kProposedGame = "quake3.exe";
constexpr const char* kProposedCompiler = "bspc.exe";
#else
// A program has any name here (openarena, ioquake3.x86_64, mbspc): the
// dialog lists every file and adds no extension to the name chosen.
constexpr const char* kProgramFilter = "Programs (*);;All files (*)";
constexpr const char* kProgramExtension = "";
constexpr const char* kProposedGame = "quake3";
constexpr const char* kProposedCompiler = "bspc";
#endif

// The compiler the dialog proposes: the one in use where it can be one.
std::string ProposedCompiler(const std::string& current) {
#ifdef _WIN32
  return UpperAscii(ExtensionOf(current)) == ".EXE" ? current : kProposedCompiler;
#else
  return current.empty() || current == kClickBrowse ? kProposedCompiler : current;
#endif
}

}  // namespace

std::optional<std::string> ChooseProgram(PageHost& host, const std::string& title,
                                         const std::string& current, const std::string& proposed) {
  OpenFileRequest request;
  request.title = title;
  request.filter = kProgramFilter;
  request.proposed_name = proposed;
  request.default_extension = kProgramExtension;
  return host.ChooseFile(request, current);
}

std::string ProposedGame(const WizardModel& model) {
  const std::string& current = model.settings().PathToQuake3;
  return model.game().usable() && model.game().program == current ? current : kProposedGame;
}

void ChooseCompiler(PageHost& host, WizardModel& model) {
  const std::string current = model.settings().PathToBspc;
  std::optional<std::string> chosen =
      ChooseProgram(host, "Locate bspc.exe...", current, ProposedCompiler(current));
  if (!chosen) return;
  const std::string refusal = ProgramRefusal(host.Files(), *chosen);
  if (!refusal.empty()) {
    // The compiler in use stays; the status line says why.
    host.SetStatus(PathToQt(FileNamePart(*chosen) + ": " + refusal));
    host.Ask().Beep(BeepKind::kInformation);
    return;
  }
  model.SetCompilerPath(*chosen);
  host.SetStatus("");
}

}  // namespace tarvo
