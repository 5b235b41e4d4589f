#include "wizard/wizard_model.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "library/texture_library.h"
#include "mapedit/map_updater.h"
#include "mapedit/texture_listing.h"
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

bool WizardModel::MayShow(Page page) const {
  switch (page) {
    case Page::kEdit:
      return progress_.map == MapProgress::kProcessed;
    case Page::kUpdate:
      return progress_.map != MapProgress::kFresh;
    default:
      return true;
  }
}

PendingAction WizardModel::NextLaunch() const {
  return FindPendingAction(settings_.UpdateAAS, progress_.aas_built, GameUsable(),
                           progress_.game_started);
}

bool WizardModel::LaunchPending() const {
  return progress_.map == MapProgress::kWritten && NextLaunch() != PendingAction::kNone;
}

void WizardModel::ChooseMap(const std::string& path) {
  settings_.LastMap = path;
  processed_map_.reset();
  // A written map stays written: Step 3 can still start its follow-ups.
  if (progress_.map == MapProgress::kProcessed) progress_.map = MapProgress::kFresh;
  bsp_.BspStatus = kBspLoaded;
}

void WizardModel::LoadDefinitions(Env& env, const std::string& path) {
  LoadSurfaceParms(env, path, parms_);
}

void WizardModel::StartLog(bool debug) {
  log_ = RunLog{};
  log_.debug = debug;
}

void WizardModel::ProcessMap(Env& env) {
  // A map that does not load keeps the rows of the last one; one that
  // fails on the way may have left some of its own.
  MapFingerprint fingerprint;
  try {
    ListMapTextures(env, settings_.LastMap, parms_, bsp_, rows_, &fingerprint);
  } catch (...) {
    ++rows_generation_;
    history_.Clear();
    throw;
  }
  if (bsp_.BspStatus != kBspLoaded) return;
  ++rows_generation_;
  processed_map_ = std::move(fingerprint);
  // The new rows go into the current sort order, without reversing it.
  SortBy(sort_.column, false);
  MarkProcessed();
}

void WizardModel::ClearRows() {
  rows_.Clear();
  history_.Clear();
  ++rows_generation_;
}

void WizardModel::SetMaterials(const std::vector<std::size_t>& rows, const std::string& material) {
  MaterialEdit edit;
  for (std::size_t row : rows) {
    if (rows_.Material(row) == material) continue;
    edit.push_back({row, rows_.Material(row), material});
    rows_.SetMaterial(row, material);
  }
  history_.Record(std::move(edit));
  progress_.list_changed = true;
}

void WizardModel::OverlayLibrary(Env& env, const std::string& path) {
  std::vector<std::string> before;
  before.reserve(rows_.Count());
  for (const TextureMaterial& row : rows_.All()) before.push_back(row.material);
  const bool found = LoadFromLibrary(env, path, rows_, settings_.LoadUndefinedFromLib, parms_);
  MaterialEdit edit;
  for (std::size_t row = 0; row < before.size() && row < rows_.Count(); ++row) {
    if (rows_.Material(row) != before[row]) {
      edit.push_back({row, std::move(before[row]), rows_.Material(row)});
    }
  }
  history_.Record(std::move(edit));
  if (found) progress_.list_changed = true;
}

bool WizardModel::UndoMaterials() {
  const MaterialEdit* edit = history_.Undo();
  if (edit == nullptr) return false;
  for (const MaterialChange& change : *edit) rows_.SetMaterial(change.row, change.before);
  progress_.list_changed = !history_.AtSaved();
  return true;
}

bool WizardModel::RedoMaterials() {
  const MaterialEdit* edit = history_.Redo();
  if (edit == nullptr) return false;
  for (const MaterialChange& change : *edit) rows_.SetMaterial(change.row, change.after);
  progress_.list_changed = !history_.AtSaved();
  return true;
}

void WizardModel::UpdateLibrary(Env& env, const std::string& path) const {
  LibraryUpdate(env, path)();
}

namespace {

// The rows as they are now, for work that runs while the model may change.
std::shared_ptr<const TextureMaterials> RowsNow(const TextureMaterials& rows) {
  return std::make_shared<const TextureMaterials>(rows);
}

}  // namespace

std::function<void()> WizardModel::LibraryUpdate(Env& env, const std::string& path) const {
  // The definitions are read once at start and never change afterwards.
  return [&env, path, rows = RowsNow(rows_), load = settings_.LoadUndefinedFromLib,
          save = settings_.SaveUndefinedToLib,
          &parms = parms_] { WriteTextureLibrary(env, path, *rows, load, save, parms); };
}

void WizardModel::WriteMap(Env& env, const CopyProgress& progress) {
  MapWriteHooks hooks;
  hooks.progress = progress;
  MapWrite(env, hooks, true)();
  MarkWritten();
}

std::function<void()> WizardModel::MapWrite(Env& env, const MapWriteHooks& hooks,
                                            bool check_unchanged) const {
  MapWriteHooks with_check = hooks;
  if (check_unchanged && processed_map_) {
    with_check.check_map = [processed = *processed_map_, check = hooks.check_map](File& map) {
      if (FingerprintOf(map) != processed) throw MapChangedSinceProcessed();
      if (check) check(map);
    };
  }
  return [&env, path = settings_.LastMap, rows = RowsNow(rows_), &parms = parms_,
          hooks = std::move(with_check)] { UpdateMapFlags(env, path, *rows, parms, hooks); };
}

void WizardModel::MarkProcessed() {
  progress_ = Progress{};
  copy_offer_ = CopyOffer{};
  history_.Clear();
  progress_.map = MapProgress::kProcessed;
}

void WizardModel::MarkWritten() {
  progress_.map = MapProgress::kWritten;
  progress_.list_changed = false;
  history_.MarkSaved();
}

std::vector<std::size_t> WizardModel::SortBy(int column, bool reverse) {
  const bool by_texture = column == kTextureColumn;
  if (sort_.column != column) {
    sort_.column = column;
    // The column that stops being the sort column turns round, so that it
    // comes back in the direction it had.
    std::int8_t& other = by_texture ? sort_.material_direction : sort_.texture_direction;
    other = static_cast<std::int8_t>(-other);
  }
  std::int8_t& direction = by_texture ? sort_.texture_direction : sort_.material_direction;
  if (reverse) direction = static_cast<std::int8_t>(-direction);
  std::vector<std::string_view> texts;
  texts.reserve(rows_.Count());
  for (const TextureMaterial& row : rows_.All())
    texts.push_back(by_texture ? row.texture : row.material);
  const std::vector<std::size_t> rank = ranking_(texts);
  std::vector<std::size_t> new_position =
      direction > 0
          ? rows_.Sort([&rank](std::size_t a, std::size_t b) { return rank[a] < rank[b]; })
          : rows_.Sort([&rank](std::size_t a, std::size_t b) { return rank[b] < rank[a]; });
  history_.Renumber(new_position);
  return new_position;
}

std::vector<std::size_t> RanksByComparison(const std::vector<std::string_view>& texts,
                                           const WizardModel::Collation& collation) {
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return collation(texts[a], texts[b]) < 0; });
  std::vector<std::size_t> rank(texts.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const bool tie = i > 0 && collation(texts[order[i - 1]], texts[order[i]]) >= 0;
    rank[order[i]] = tie ? rank[order[i - 1]] : i;
  }
  return rank;
}

int FindModForMap(const ModList& mods, const std::string& folder_name) {
  const std::string wanted = UpperAscii(folder_name);
  for (std::size_t i = 0; i < mods.size(); ++i) {
    // The folder of the first entry of that description.
    if (UpperAscii(mods.Value(mods.Name(i))) == wanted) return static_cast<int>(i);
  }
  return -1;
}

int ModForMap(const ModList& mods, const std::string& map_path, const std::string& base_game) {
  // For a map in the maps folder of a mod, the mod's folder.
  const std::string folder = FileNamePart(FolderOf(FolderOf(map_path)));
  int mod = FindModForMap(mods, folder);
  // Else the installation's base game (baseoa for OpenArena).
  if (mod < 0 && !base_game.empty()) mod = FindModForMap(mods, base_game);
  return mod >= 0 ? mod : mods.IndexOf("Standard Q3=baseq3");
}

GameInstallation WizardModel::FindGame(Env& env, const std::string& program) const {
  return FindGameInstallation(env, program, home_folder_);
}

void WizardModel::UseGame(Env& env, GameInstallation installation) {
  game_ = std::move(installation);
  mods_.Clear();
  ++mods_generation_;
  chosen_mod_ = -1;
  try {
    if (game_.usable()) FillModList(env, game_, mods_, true);
  } catch (...) {
    if (!mods_.empty()) chosen_mod_ = 0;
    throw;
  }
  // A refilled list starts on its first mod.
  if (!mods_.empty()) chosen_mod_ = 0;
}

void WizardModel::ChooseGame(Env& env, const std::string& program, GameInstallation installation) {
  settings_.PathToQuake3 = program;
  UseGame(env, std::move(installation));
}

void WizardModel::OfferGame() {
  game_offered_ = !mods_.empty();
  if (game_offered_) chosen_mod_ = ModForMap();
}

std::string WizardModel::ModFolderAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= mods_.size()) return {};
  return std::string(StringList::ValueOf(mods_[static_cast<std::size_t>(index)]));
}

}  // namespace tarvo
