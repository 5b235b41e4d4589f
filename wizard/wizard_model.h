// The wizard's state without its widgets: the definitions, the map and its
// rows, how far the map has come, the mods of the game, the settings and
// the run log. The pages change it and show it; nothing here knows a
// widget, so it is tested on its own.
#ifndef TARVOSE_WIZARD_WIZARD_MODEL_H_
#define TARVOSE_WIZARD_WIZARD_MODEL_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_file.h"
#include "game/game_installation.h"
#include "game/quake3.h"
#include "mapedit/map_fingerprint.h"
#include "mapedit/map_updater.h"
#include "platform/env.h"
#include "surface/surface_parms.h"
#include "surface/texture_materials.h"
#include "wizard/material_history.h"
#include "wizard/pending_action.h"
#include "wizard/settings.h"

namespace tarvo {

// The pages of the wizard, in the order of their tabs.
enum class Page : int { kImport, kEdit, kUpdate, kMisc };
constexpr int kPageCount = 4;

// The page at `index` of the tabs, and the index of `page`.
constexpr Page PageAt(int index) { return static_cast<Page>(index); }
constexpr int IndexOf(Page page) { return static_cast<int>(page); }

// How far the current map has come.
enum class MapProgress {
  kFresh,      // nothing processed, or another map chosen since
  kProcessed,  // listed, not yet written back
  kWritten,    // written back on Step 3
};

struct Progress {
  MapProgress map = MapProgress::kFresh;
  // The material column changed since the map was last processed or written.
  bool list_changed = false;
  // The map compiler, the game was started since the map was last processed.
  bool aas_built = false;
  bool game_started = false;

  bool operator==(const Progress&) const = default;
};

// The two columns of the texture list.
constexpr int kTextureColumn = 0;
constexpr int kMaterialColumn = 1;

// The copy of the map into a mod's maps folder, offered on Step 3 since
// the map was last processed: the mod folder it was offered for (none:
// not offered), and the copy made there on Yes (empty on No).
struct CopyOffer {
  std::optional<std::string> mod_folder;
  std::string copy;

  bool operator==(const CopyOffer&) const = default;
};

// The sort of the texture list: its column and the direction each column
// had when it was last sorted by (+1 ascending, -1 descending).
struct SortOrder {
  int column = kTextureColumn;
  std::int8_t texture_direction = +1;
  std::int8_t material_direction = -1;

  bool operator==(const SortOrder&) const = default;
};

// The lines of the run log; only debug mode keeps them.
struct RunLog {
  bool debug = false;
  std::vector<std::string> lines;

  void Add(const std::string& line) {
    if (debug) lines.push_back(line);
  }
};

// The position in `mods` of the first entry whose folder is `folder_name`
// (ASCII letters of either case alike), or -1.
int FindModForMap(const ModList& mods, const std::string& folder_name);
// The mod of the map at `map_path` among `mods`: the one whose folder holds
// the map's folder, else `base_game` (the installation's base game), else
// "Standard Q3=baseq3", else -1.
int ModForMap(const ModList& mods, const std::string& map_path, const std::string& base_game);

// The map to be written is no longer the one that was processed: another
// program (a batch update, an editor) changed it since.
class MapChangedSinceProcessed : public std::runtime_error {
 public:
  MapChangedSinceProcessed() : std::runtime_error("the map changed since it was processed") {}
};

// The model keeps its data to itself: the pages read it and change it
// through the verbs below, each of which keeps the progress of the map in
// step with what it did.
class WizardModel {
 public:
  // The order of two texts, negative when `a` goes first: the collation
  // the texture list sorts by.
  using Collation = std::function<int(std::string_view a, std::string_view b)>;
  // The rank of each of `texts` in the collation's order: a lower rank goes
  // first, texts the collation finds equal share one. A collation that can
  // prepare each text once sorts faster so than by comparing the texts
  // anew in every comparison.
  using Ranking =
      std::function<std::vector<std::size_t>(const std::vector<std::string_view>& texts)>;

  // Without `ranking`, the ranks come from comparisons by `collation`.
  explicit WizardModel(Collation collation, Ranking ranking = {});

  // The values that tarvose2.ini keeps.
  const WizardSettings& settings() const { return settings_; }
  // The surface definitions.
  const SurfaceParms& parms() const { return parms_; }
  // The result of the last header load.
  const BspState& bsp() const { return bsp_; }
  // The user's home folder, below which the game keeps its home path; empty
  // when unknown.
  const std::string& home_folder() const { return home_folder_; }
  // The installation of the game program in the settings, as the engine
  // finds its files; `mods` come from it.
  const GameInstallation& game() const { return game_; }
  // The mods of the game installation, description=folder.
  const ModList& mods() const { return mods_; }
  // Changes with every refill of `mods`, so views refill with them.
  std::uint64_t mods_generation() const { return mods_generation_; }
  // The position in `mods` of the mod the game is to start in, or -1.
  int chosen_mod() const { return chosen_mod_; }
  const TextureMaterials& rows() const { return rows_; }
  // Changes whenever the rows are listed anew or cleared (not when they
  // are sorted or get materials), so views show them anew with it.
  std::uint64_t rows_generation() const { return rows_generation_; }
  const SortOrder& sort() const { return sort_; }
  const Progress& progress() const { return progress_; }
  // Step 3 offers the game when the mod list was not empty as Step 3 was
  // last shown (and before it was ever shown).
  bool game_offered() const { return game_offered_; }
  const RunLog& log() const { return log_; }
  // The settings file existed at start but could not be read: closing
  // keeps it as it is rather than write the start values over it.
  bool settings_unreadable() const { return settings_unreadable_; }

  // The page switch allows `page`: Step 2 needs a processed map, Step 3 a
  // processed or a written one.
  bool MayShow(Page page) const;
  // The game can be started: Step 3 offers it and its toggle is on.
  bool GameUsable() const { return game_offered_ && settings_.LoadMap; }
  // What the next Next on Step 3 does once the map is written.
  PendingAction NextLaunch() const;
  // The map is written and a start it asks for has not been made.
  bool LaunchPending() const;

  // The start: where the user's home folder is, the definitions read from
  // `path` (an IoError when they cannot be), the settings taken in.
  void SetHomeFolder(std::string folder) { home_folder_ = std::move(folder); }
  void LoadDefinitions(Env& env, const std::string& path);
  void UseSettings(WizardSettings settings) { settings_ = std::move(settings); }
  void MarkSettingsUnreadable() { settings_unreadable_ = true; }

  // The run log starts anew, kept in debug mode only; a line is added.
  void StartLog(bool debug);
  void Log(const std::string& line) { log_.Add(line); }

  // A switch of the settings turns round.
  void Toggle(bool WizardSettings::*setting) { settings_.*setting = !(settings_.*setting); }
  void SetCompilerPath(const std::string& path) { settings_.PathToBspc = path; }

  // Another map was chosen: it is to be read anew before anything else.
  void ChooseMap(const std::string& path);
  // Lists the textures of the chosen map into the rows, in the current
  // sort order without reversing it. A map that loads starts the
  // follow-ups again; the load's result is bsp().BspStatus either way.
  void ProcessMap(Env& env);
  // Row `row` gets `material`: the list has changed.
  void SetMaterial(std::size_t row, const std::string& material) { SetMaterials({row}, material); }
  // Each of `rows` gets `material`, as one edit to undo: the list has
  // changed (also when every row had it already).
  void SetMaterials(const std::vector<std::size_t>& rows, const std::string& material);
  // The library at `path` gives the rows its materials, as one edit to
  // undo; the list has changed when one row had an entry there.
  void OverlayLibrary(Env& env, const std::string& path);
  // Takes back the last edit of the materials since the map was processed,
  // or makes the last one taken back again; false when there is none. The
  // list has changed unless the rows are back as the map has them.
  bool UndoMaterials();
  bool RedoMaterials();
  bool CanUndoMaterials() const { return history_.CanUndo(); }
  bool CanRedoMaterials() const { return history_.CanRedo(); }
  // Stores the rows' materials in the library at `path`.
  void UpdateLibrary(Env& env, const std::string& path) const;
  // Writes the rows' materials into the chosen map: then it is written.
  // A failure leaves the map and the progress as they were. A map that is
  // no longer the one processed is left alone too (MapChangedSinceProcessed).
  void WriteMap(Env& env, const CopyProgress& progress);
  // The same write as work that needs nothing of the model while it runs,
  // so that it may run on another thread: it takes the rows as they are
  // now. With `check_unchanged`, a map that is no longer the one processed
  // (its file, size, modification time or flag words differ) is left alone
  // and MapChangedSinceProcessed thrown; the check is made with the map
  // locked, so nobody can change it between the check and the copy.
  // MarkWritten() follows when it has succeeded.
  std::function<void()> MapWrite(Env& env, const MapWriteHooks& hooks, bool check_unchanged) const;
  // The map was written by MapWrite's work.
  void MarkWritten();
  // UpdateLibrary as work that needs nothing of the model while it runs.
  std::function<void()> LibraryUpdate(Env& env, const std::string& path) const;
  // The map as it was processed; none before a map was processed, or once
  // another was chosen.
  const std::optional<MapFingerprint>& processed_map() const { return processed_map_; }
  // The follow-ups are done: the list empties for the next map.
  void ClearRows();

  // Sorts the rows by `column`. Another column than the sort column becomes
  // the sort column in the direction it had; `reverse` turns the direction
  // of the column round first. Returns the new position of each row by its
  // old one.
  std::vector<std::size_t> SortBy(int column, bool reverse);

  // The mod of the current map among the game's (see ModForMap below).
  int ModForMap() const { return tarvo::ModForMap(mods_, settings_.LastMap, game_.base_game); }

  // The installation of the game program `program` (see
  // game_installation.h), with the user's home folder.
  GameInstallation FindGame(Env& env, const std::string& program) const;
  // Makes `installation` the game and refills `mods` from it: its base and
  // home paths' mod folders when it is usable, none otherwise; the first
  // mod is chosen. A failure to read a description is an IoError; the mods
  // found before it stay.
  void UseGame(Env& env, GameInstallation installation);
  // The user chose the game program `program`, found to be `installation`.
  void ChooseGame(Env& env, const std::string& program, GameInstallation installation);
  // The folder of the mod at `index` of `mods`; empty for none.
  std::string ModFolderAt(int index) const;

  // Step 3 is shown: it offers the game when there are mods, and then
  // chooses the map's mod.
  void OfferGame();
  // The user chose the mod at `index` of `mods` (-1 for none).
  void ChooseMod(int index) { chosen_mod_ = index; }
  // The folder of the chosen mod; empty for none.
  std::string ChosenModFolder() const { return ModFolderAt(chosen_mod_); }
  // The follow-ups were started: the map compiler, the game.
  void MarkCompilerStarted() { progress_.aas_built = true; }
  void MarkGameStarted() { progress_.game_started = true; }
  // A copy of the map into the maps folder of the mod `mod_folder` was
  // offered, and made at `copy` (empty when it was declined).
  void MarkCopyOffered(const std::string& mod_folder, const std::string& copy) {
    copy_offer_ = {mod_folder, copy};
  }
  const CopyOffer& copy_offer() const { return copy_offer_; }

 private:
  void MarkProcessed();

  Ranking ranking_;
  WizardSettings settings_;
  SurfaceParms parms_;
  BspState bsp_;
  std::string home_folder_;
  GameInstallation game_;
  ModList mods_;
  std::uint64_t mods_generation_ = 0;
  int chosen_mod_ = -1;
  TextureMaterials rows_;
  std::uint64_t rows_generation_ = 0;
  SortOrder sort_;
  Progress progress_;
  std::optional<MapFingerprint> processed_map_;
  CopyOffer copy_offer_;
  MaterialHistory history_;
  bool game_offered_ = true;
  RunLog log_;
  bool settings_unreadable_ = false;
};

// The ranks of `texts` by comparisons in the order of `collation`.
std::vector<std::size_t> RanksByComparison(const std::vector<std::string_view>& texts,
                                           const WizardModel::Collation& collation);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_WIZARD_MODEL_H_
