#include "wizard/pending_action.h"

#include "common/text.h"

namespace tarvo {

PendingAction FindPendingAction(bool update_aas, bool aas_built, bool game_usable,
                                bool game_started) {
  if (update_aas && !aas_built) return PendingAction::kRebuildAas;
  if (game_usable && !game_started) return PendingAction::kStartGame;
  return PendingAction::kNone;
}

std::string EndStep3Text(PendingAction action, std::string_view map_name,
                         std::string_view mod_name) {
  const char* text = nullptr;
  switch (action) {
    case PendingAction::kRebuildAas:
      text = "Your map has been updated. Click Next to update the %mapname%.aas file...";
      break;
    case PendingAction::kStartGame:
      text = "Your map has been updated. Click Next to run \"%modname%\"...";
      break;
    case PendingAction::kNone:
      text = "Your map has been updated to include the new surface flags. Click Next...";
      break;
  }
  return ReplaceAll(ReplaceAll(text, "%mapname%", map_name), "%modname%", mod_name);
}

}  // namespace tarvo
