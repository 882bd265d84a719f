/*
 * Chooses between the built-in sample picture and a drawing laid out from the matrices, and keeps
 * the token game on a copy of the same net. Construction and each later load share NetLoaded,
 * which ends in the check for an outdated picture.
 */
#include "desktop/picture/picture_form.h"

#include "net/load_net.h"
#include "net/net_sheet.h"

namespace petrilab {

namespace {

NetModel SampleNet() {
  const NetSheet sheet = SampleNetSheet();
  const SheetGrids grids(sheet);
  NetModel net;
  net.Resize(sheet.places, sheet.transitions);
  LoadNetModel(grids.View(), net);
  return net;
}

}  // namespace

bool SameDrawing(const NetModel& a, const NetModel& b) {
  // The counts come first because the comparisons below index both nets with a's ranges.
  if (a.PlaceCount != b.PlaceCount || a.TransitionCount != b.TransitionCount) return false;
  if (!MarkingsEqual(a, a.InitialMarking, b.InitialMarking)) return false;
  for (int t = 1; t <= a.TransitionCount; ++t) {
    if (a.IsInstant(t) != b.IsInstant(t)) return false;
    for (int p = 1; p <= a.PlaceCount; ++p)
      if (a.In(t, p) != b.In(t, p) || a.Out(t, p) != b.Out(t, p)) return false;
  }
  return true;
}

PictureForm::PictureForm(const Study& study) : study_(study), sample_(SampleNet()), game_(study.Net()) { NetLoaded(); }

void PictureForm::NetLoaded() {
  const NetModel& net = study_.Net();
  if (SameDrawing(net, sample_))
    drawn_.reset();
  else
    drawn_ = LayoutNetPicture(net, metrics_);
  game_ = TokenGame(net);
  ++pictures_;
  // Stored before StudyChanged compares it; otherwise a picture just made would be marked
  // outdated.
  drawnNet_ = study_.Changes().net;
  StudyChanged();
}

void PictureForm::StudyChanged() {
  const bool outdated = drawnNet_ != study_.Changes().net;
  StaleNote.Caption = outdated ? OutdatedNote(StudyChange::Net) : "";
  StaleNote.Visible = outdated;
}

void PictureForm::SetMetrics(const TextMetrics& metrics) {
  metrics_ = metrics;
  if (drawn_) {
    // Laid out from the game's copy, which is the net drawn; the study's own may have changed
    // since.
    drawn_ = LayoutNetPicture(game_.Net(), metrics_);
    ++pictures_;
  }
}

void PictureForm::TransitionClick(int t) { game_.Fire(t); }

void PictureForm::Button1Click() { game_.Reset(); }

}  // namespace petrilab
