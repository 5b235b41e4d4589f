// The wizard's state without its widgets: the definitions, the map and its
// rows, how far the map has come, the mods of the game, the settings and
// the run log. The pages change it and show it; nothing here knows a
// widget, so it is tested on its own.
#ifndef TARVOSE_WIZARD_WIZARD_MODEL_H_
#define TARVOSE_WIZARD_WIZARD_MODEL_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_file.h"
#include "game/game_installation.h"
#include "game/quake3.h"
#include "surface/surface_parms.h"
#include "wizard/pending_action.h"
#include "wizard/settings.h"
#include "wizard/texture_rows.h"

namespace tarvo {

// The pages of the wizard, in the order of their tabs.
enum PageNumber : int {
  kPageStep1 = 0,  // "Import"
  kPageStep2 = 1,  // "Edit"
  kPageStep3 = 2,  // "Update"
  kPageOptions = 3,  // "Misc"
};
constexpr int kPageCount = 4;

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

  // The values that tarvose2.ini keeps; the pages change them.
  WizardSettings settings;
  SurfaceParms parms;
  // The result of the last header load.
  BspState bsp;
  // The user's home folder, below which the game keeps its home path; empty
  // when unknown.
  std::string home_folder;
  // The installation of the game program in the settings, as the engine
  // finds its files; `mods` come from it.
  GameInstallation game;
  // The mods of the game installation, description=folder.
  ModList mods;
  // Changes with every refill of `mods`, so views refill with them.
  std::uint64_t mods_generation = 0;
  TextureRows rows;
  SortOrder sort;
  Progress progress;
  // Step 3 offers the game when the mod list was not empty as Step 3 was
  // last shown (and before it was ever shown).
  bool game_offered = true;
  RunLog log;
  // The settings file existed at start but could not be read: closing
  // keeps it as it is rather than write the start values over it.
  bool settings_unreadable = false;

  // The page switch allows `page`: Step 2 needs a processed map, Step 3 a
  // processed or a written one.
  bool MayShow(int page) const;
  // The game can be started: Step 3 offers it and its toggle is on.
  bool GameUsable() const { return game_offered && settings.LoadMap; }
  // What the next Next on Step 3 does once the map is written.
  PendingAction NextLaunch() const;
  // The map is written and a start it asks for has not been made.
  bool LaunchPending() const;

  // Another map was chosen: it is to be read anew before anything else.
  void ChooseMap(const std::string& path);
  // The map was listed: the follow-ups start again.
  void MarkProcessed();
  // The map was written back.
  void MarkWritten();

  // Sorts the rows by `column`. Another column than the sort column becomes
  // the sort column in the direction it had; `reverse` turns the direction
  // of the column round first. Returns the new position of each row by its
  // old one.
  std::vector<std::size_t> SortBy(int column, bool reverse);

  // The position in `mods` of the first entry whose folder is
  // `folder_name` (ASCII letters of either case alike), or -1.
  int FindModForMap(const std::string& folder_name) const;
  // The mod of the current map: the one whose folder holds the map's
  // folder, else the game's base game, else "Standard Q3=baseq3", else -1.
  int ModForMap() const;

  // The installation of the game program `program` (see
  // game_installation.h), with the user's home folder.
  GameInstallation FindGame(Env& env, const std::string& program) const;
  // Makes `installation` the game and refills `mods` from it: its base and
  // home paths' mod folders when it is usable, none otherwise. A failure to
  // read a description is an IoError; the mods found before it stay.
  void UseGame(Env& env, GameInstallation installation);
  // The folder of the mod at `index` of `mods`; empty for none.
  std::string ModFolderAt(int index) const;

 private:
  Ranking ranking_;
};

// The ranks of `texts` by comparisons in the order of `collation`.
std::vector<std::size_t> RanksByComparison(const std::vector<std::string_view>& texts,
                                           const WizardModel::Collation& collation);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_WIZARD_MODEL_H_
