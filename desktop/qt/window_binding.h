#pragma once
// Glue between a toolkit-free form and the Qt widget that shows it: the
// form's Window decides visibility and raising, a UserError from a handler
// becomes the standard error box, and after every handler every window
// re-reads its form (a click in one window may show or change another).

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace petrilab::qt {

class WindowPlacement;
class WindowSet;

// The application's standard error box with the message as it stands.
void ShowUserError(QWidget* parent, const std::string& message);

// Shows, raises and hides a widget as a form's Window says, re-reads the
// form's controls on Refresh, and tells the Window when the user closes the
// widget (the widget is hidden, not destroyed). Owned by the widget.
class WindowBinding : public QObject {
  Q_OBJECT

public:
  // refreshControls re-reads every control of the window from its form.
  WindowBinding(Window& window, QWidget& widget, std::function<void()> refreshControls = {});

  // Re-reads the controls, then applies the Window's caption and
  // visibility; raises and activates the widget when the Window was asked
  // to come to the front since the last time.
  void Refresh();

  // Keeps the widget on its screen and where it was between showings.
  WindowPlacement& Placement() { return *placement_; }

  // Runs after the user closed the widget and the Window was told.
  void SetOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }
  // Asked before the user's close goes through; false keeps the widget open.
  void SetCanClose(std::function<bool()> canClose) { canClose_ = std::move(canClose); }

  // The windows of the program this one belongs to (WindowSet::Add), or null
  // for a window on its own.
  WindowSet* Set() const { return set_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  Window& window_;
  QPointer<QWidget> widget_;
  std::function<void()> refreshControls_;
  std::function<void()> onClosed_;
  std::function<bool()> canClose_;
  WindowPlacement* placement_;
  int seenFrontRequests_ = 0;
  WindowSet* set_ = nullptr;
  friend class WindowSet;
};

// The windows of one program run, handed to each window by the program that
// creates them; a handler run in any of them refreshes them all. It must
// outlive the windows' bindings.
class WindowSet {
public:
  // Every binding of window (a top-level widget) joins the set.
  void Add(QWidget& window);
  void RefreshAll();

private:
  std::vector<QPointer<WindowBinding>> bindings_;
};

// Runs a form handler, then refreshes every window of the set parent's
// window belongs to (or, outside a set, the bindings of that window). A UserError the
// handler throws is shown in the error box after the refresh: what the
// handler wrote before stays and is shown. Returns whether it ran through.
bool RunHandler(QWidget* parent, const std::function<void()>& handler);

}  // namespace petrilab::qt
