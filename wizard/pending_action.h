// What the next press of Next does on Step 3 once the map is written, and
// the caption that says so.
#ifndef TARVOSE_WIZARD_PENDING_ACTION_H_
#define TARVOSE_WIZARD_PENDING_ACTION_H_

#include <string>
#include <string_view>

namespace tarvo {

enum class PendingAction { kRebuildAas, kStartGame, kNone };

// The first that applies: rebuild the .aas file while it is wanted and not
// built; start the game while it is usable and not started; nothing.
PendingAction FindPendingAction(bool update_aas, bool aas_built, bool game_usable,
                                bool game_started);

// The caption for `action`, with "%mapname%" and then "%modname%" put in.
std::string EndStep3Text(PendingAction action, std::string_view map_name,
                         std::string_view mod_name);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_PENDING_ACTION_H_
