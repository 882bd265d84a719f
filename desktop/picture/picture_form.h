#pragma once
// The picture window (Form5) without a toolkit: a picture of the study's
// net and a token game on it. The built-in sample net keeps its hand-drawn
// picture; any other net is drawn from its matrices. The picture follows
// every "Закрепить Параметры". The game plays on a copy of the net, so the
// study's net and results are never touched by it.

#include <optional>

#include "graph/geometry.h"
#include "graph/net_picture.h"
#include "net/token_game.h"
#include "platform/controls.h"
#include "study/study.h"

namespace petrilab {

class PictureForm {
public:
  // Draws the study's net as it stands (the sample, at start-up).
  explicit PictureForm(const Study& study);

  Window Form{"Модель"};
  Button Button1{"Сброс"};
  // Shown while the study's net differs from the one drawn: its counts
  // were changed and no net was fixed since.
  Label StaleNote{"", false};

  // "Закрепить Параметры" loaded a net: the picture and the game start
  // anew from it.
  void NetLoaded();
  // Told of every change of the study.
  void StudyChanged();
  // A click on transition t: fires it and the instantaneous transitions
  // after it when it is enabled; anything else does nothing. A closure that
  // never ends throws its UserError and keeps the marking.
  void TransitionClick(int t);
  // "Сброс": back to the initial marking.
  void Button1Click();

  // The net shown is the sample: the window shows the hand-drawn picture,
  // with the game's tokens and highlights over it.
  bool ShowsSample() const { return !drawn_.has_value(); }
  // The drawing of any other net (only when !ShowsSample()).
  const NetPicture& Drawing() const { return *drawn_; }
  const TokenGame& Game() const { return game_; }
  // How many pictures the form has made: a window fits each new one.
  int Pictures() const { return pictures_; }

  // The font the window paints names with; the drawing is made anew with it.
  void SetMetrics(const TextMetrics& metrics);

private:
  const Study& study_;
  NetModel sample_;
  TextMetrics metrics_;
  std::optional<NetPicture> drawn_;
  TokenGame game_;
  int pictures_ = 0;
  int drawnNet_ = 0;  // the study's net generation when the picture was made
};

// Whether two nets are drawn alike: the same counts, matrices, initial
// marking and kinds of transition.
bool SameDrawing(const NetModel& a, const NetModel& b);

}  // namespace petrilab
