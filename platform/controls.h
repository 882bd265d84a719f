#pragma once
// Toolkit-free stand-ins for the controls of the windows: the state a form
// keeps and a window shows. A window layer reads these after every handler
// and forwards the user's clicks and typing back to the form; the form never
// knows which toolkit shows it.

#include <string>
#include <vector>

namespace petrilab {

// An edit, a labelled edit or a spin edit. LabelCaption is the label of a
// labelled edit (empty for a plain edit).
struct Edit {
  std::string Text;
  bool Visible = true;
  bool ReadOnly = false;
  std::string LabelCaption;
};

// A push button or a speed button.
struct Button {
  std::string Caption;
  bool Visible = true;
};

// A radio button. Its owner decides what checking it runs: a radio button's
// handler runs only when it changes from unchecked to checked.
struct RadioButton {
  std::string Caption;
  bool Checked = false;
  bool Visible = true;
};

// A drop-down list of fixed items with a label; ItemIndex is the chosen one.
struct Choice {
  std::string LabelCaption;
  std::vector<std::string> Items;
  int ItemIndex = 0;
  bool Visible = true;
};

// A label, or the caption of a group box.
struct Label {
  std::string Caption;
  bool Visible = true;
};

// A window: modeless, hidden on close, brought to the front whenever it is
// shown, also when it is already visible.
struct Window {
  std::string Caption;
  bool Visible = false;
  // How many times it was asked to come to the front; a window layer raises
  // its window whenever this grows.
  int FrontRequests = 0;

  void Show() {
    Visible = true;
    ++FrontRequests;
  }
  void Close() { Visible = false; }
};

}  // namespace petrilab
