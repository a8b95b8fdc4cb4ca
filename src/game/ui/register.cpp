// The behaviour classes of this folder, for the platform's registry.
#include "engine/objects/registry.h"
#include "game/ui/UI_heli3.h"
#include "game/ui/best_banner.h"
#include "game/ui/world_label.h"
#include "game/ui/UI_in_main_menu.h"
#include "game/ui/UI_ingame.h"
#include "game/ui/UI_loading.h"
#include "game/ui/best_runs_table.h"
#include "game/ui/board_entry.h"
#include "game/ui/board_line.h"
#include "game/ui/board_options.h"
#include "game/ui/boss_bar.h"
#include "game/ui/difficulty_choice.h"
#include "game/ui/frame_rate_switch.h"
#include "game/ui/game_over_guard.h"
#include "game/ui/on_off_window.h"
#include "game/ui/options_menu.h"
#include "game/ui/pickup_cues.h"
#include "game/ui/restart_button.h"
#include "game/ui/stage_banner.h"
#include "game/ui/start_script.h"
#include "game/ui/test.h"
#include "game/ui/title_menu.h"
#include "game/ui/turn_pause.h"

// Gives the registry the class information of each role whose header is included above, one add
// for each class. The list is kept by hand: a new role in this folder needs both its include and
// its add here, and a removed or renamed one must be changed in both places, or this stops
// compiling. No line depends on a condition, so the same classes are added on every platform. The
// registry belongs to the caller, and this keeps no reference to it.
void register_ui_classes(rs::Registry& r) {
  r.add(UI_heli3::staticInfo());
  r.add(start_script::staticInfo());
  r.add(UI_in_main_menu::staticInfo());
  r.add(restart_button::staticInfo());
  r.add(UI_loading::staticInfo());
  r.add(UI_ingame::staticInfo());
  r.add(on_off_window::staticInfo());
  r.add(test::staticInfo());
  r.add(best_banner::staticInfo());
  r.add(world_label::staticInfo());
  r.add(best_runs_table::staticInfo());
  r.add(board_line::staticInfo());
  r.add(board_options::staticInfo());
  r.add(board_entry::staticInfo());
  r.add(options_menu::staticInfo());
  r.add(title_menu::staticInfo());
  r.add(frame_rate_switch::staticInfo());
  r.add(game_over_guard::staticInfo());
  r.add(turn_pause::staticInfo());
  r.add(stage_banner::staticInfo());
  r.add(boss_bar::staticInfo());
  r.add(pickup_cues::staticInfo());
  r.add(difficulty_choice::staticInfo());
}
