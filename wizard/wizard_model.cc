#include "wizard/wizard_model.h"

#include <algorithm>
#include <numeric>

#include "platform/paths.h"
#include "platform/text_compare.h"

namespace tarvo {

WizardModel::WizardModel(Collation collation, Ranking ranking) : ranking_(std::move(ranking)) {
  if (!ranking_) {
    ranking_ = [collation = std::move(collation)](const std::vector<std::string_view>& texts) {
      return RanksByComparison(texts, collation);
    };
  }
}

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
  std::vector<std::string_view> texts;
  texts.reserve(rows.Count());
  for (const TextureRow& row : rows.All()) texts.push_back(by_texture ? row.texture : row.material);
  const std::vector<std::size_t> rank = ranking_(texts);
  if (direction > 0) {
    return rows.Sort([&rank](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
  }
  return rows.Sort([&rank](std::size_t a, std::size_t b) { return rank[b] < rank[a]; });
}

std::vector<std::size_t> RanksByComparison(const std::vector<std::string_view>& texts,
                                           const WizardModel::Collation& collation) {
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return collation(texts[a], texts[b]) < 0;
  });
  std::vector<std::size_t> rank(texts.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const bool tie = i > 0 && collation(texts[order[i - 1]], texts[order[i]]) >= 0;
    rank[order[i]] = tie ? rank[order[i - 1]] : i;
  }
  return rank;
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
