#include "wizard/wizard_model.h"

#include "common/paths.h"
#include "platform/text_compare.h"

namespace tarvo {

bool WizardModel::MayShow(int page) const {
  switch (page) {
    case kPageStep2:
      return progress.map == MapProgress::kProcessed;
    case kPageStep3:
      return progress.map != MapProgress::kFresh;
    default:
      return true;
  }
}

PendingAction WizardModel::NextLaunch() const {
  return FindPendingAction(settings.UpdateAAS, progress.aas_built, GameUsable(),
                           progress.game_started);
}

bool WizardModel::LaunchPending() const {
  return progress.map == MapProgress::kWritten &&
         NextLaunch() != PendingAction::kNone;
}

void WizardModel::ChooseMap(const std::string& path) {
  settings.LastMap = path;
  // A written map stays written: Step 3 can still start its follow-ups.
  if (progress.map == MapProgress::kProcessed) progress.map = MapProgress::kFresh;
  bsp.BspStatus = kBspLoaded;
}

void WizardModel::MarkProcessed() {
  progress = Progress{};
  progress.map = MapProgress::kProcessed;
}

void WizardModel::MarkWritten() {
  progress.map = MapProgress::kWritten;
  progress.list_changed = false;
}

std::vector<std::size_t> WizardModel::SortBy(int column, bool reverse) {
  const bool by_texture = column == kTextureColumn;
  if (sort.column != column) {
    sort.column = column;
    // The column that stops being the sort column turns round, so that it
    // comes back in the direction it had.
    std::int8_t& other = by_texture ? sort.material_direction : sort.texture_direction;
    other = static_cast<std::int8_t>(-other);
  }
  std::int8_t& direction = by_texture ? sort.texture_direction : sort.material_direction;
  if (reverse) direction = static_cast<std::int8_t>(-direction);
  const int sign = direction;
  return rows.Sort([this, by_texture, sign](const TextureRow& a, const TextureRow& b) {
    const std::string& x = by_texture ? a.texture : a.material;
    const std::string& y = by_texture ? b.texture : b.material;
    return collation_(x, y) * sign < 0;
  });
}

int WizardModel::FindModForMap(const std::string& folder_name) const {
  const std::string wanted = UpperAscii(folder_name);
  for (std::size_t i = 0; i < mods.size(); ++i) {
    // The folder of the first entry of that description.
    if (UpperAscii(mods.Value(mods.Name(i))) == wanted) return static_cast<int>(i);
  }
  return -1;
}

int WizardModel::ModForMap() const {
  // For a map in the maps folder of a mod, the mod's folder.
  const std::string folder = FileNamePart(FolderOf(FolderOf(settings.LastMap)));
  int mod = FindModForMap(folder);
  // Else the installation's base game (baseoa for OpenArena).
  if (mod < 0 && !game.base_game.empty()) mod = FindModForMap(game.base_game);
  return mod >= 0 ? mod : mods.IndexOf("Standard Q3=baseq3");
}

GameInstallation WizardModel::FindGame(Env& env, const std::string& program) const {
  return FindGameInstallation(env, program, home_folder);
}

void WizardModel::UseGame(Env& env, GameInstallation installation) {
  game = std::move(installation);
  mods.Clear();
  ++mods_generation;
  if (game.usable()) FillModList(env, game, mods, true);
}

std::string WizardModel::ModFolderAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= mods.size()) return {};
  return std::string(StringList::ValueOf(mods[static_cast<std::size_t>(index)]));
}

}  // namespace tarvo
