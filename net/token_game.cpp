/*
 * Plays one move of the game, ignoring disabled transitions.
 */
#include "net/token_game.h"

namespace petrilab {

void TokenGame::Fire(int t) {
  if (!Enabled(t)) return;
  // Assigning last keeps the old marking if the closure throws.
  current_ = FireInstantClosure(net_, FireTransition(net_, current_, t), nullptr);
}

}  // namespace petrilab
