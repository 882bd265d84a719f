/*
 * Keeps a Qt window and the form's Window in step. Refresh carries the caption, visibility and
 * requests to come to the front from the form to the widget, while the event filter carries a
 * user's close back to the form. RunHandler runs a handler and then refreshes the windows, through
 * the WindowSet if the binding belongs to one, so that what the handler changed is shown.
 */
#include "desktop/qt/window_binding.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>

#include "desktop/qt/window_placement.h"
#include "platform/error.h"

namespace petrilab::qt {

void ShowUserError(QWidget* parent, const std::string& message) {
  QString title = QCoreApplication::applicationName();
  if (title.isEmpty()) title = QStringLiteral("petrilab");
  QMessageBox::critical(parent, title, QString::fromStdString(message));
}

WindowBinding::WindowBinding(Window& window, QWidget& widget, std::function<void()> refreshControls)
    : QObject(&widget),
      window_(window),
      widget_(&widget),
      refreshControls_(std::move(refreshControls)),
      placement_(new WindowPlacement(widget)) {
  widget.setWindowTitle(QString::fromStdString(window_.Caption));
  widget.installEventFilter(this);
  // A window created hidden starts at the form's count, so only a later
  // Show() raises it.
  seenFrontRequests_ = window_.Visible ? window_.FrontRequests - 1 : window_.FrontRequests;
}

void WindowBinding::Refresh() {
  if (!widget_) return;
  if (refreshControls_) refreshControls_();
  widget_->setWindowTitle(QString::fromStdString(window_.Caption));
  if (window_.Visible) {
    if (!widget_->isVisible()) widget_->show();
    // A window visible when bound starts one count behind, so its first refresh raises it; after
    // that it takes a changed count, and ordinary refreshes leave the window order alone.
    if (window_.FrontRequests != seenFrontRequests_) {
      seenFrontRequests_ = window_.FrontRequests;
      if (widget_->isMinimized()) widget_->showNormal();
      widget_->raise();
      widget_->activateWindow();
    }
  } else if (widget_->isVisible()) {
    widget_->hide();
  }
}

bool WindowBinding::eventFilter(QObject* watched, QEvent* event) {
  // A form that is already closed is skipped, so closing its widget does not run Close() again.
  if (watched == widget_ && event->type() == QEvent::Close && window_.Visible) {
    if (canClose_ && !canClose_()) {
      event->ignore();
      return true;
    }
    window_.Close();
    if (onClosed_) onClosed_();
  }
  return QObject::eventFilter(watched, event);
}

void WindowSet::Add(QWidget& window) {
  for (WindowBinding* binding : window.findChildren<WindowBinding*>()) {
    binding->set_ = this;
    bindings_.emplace_back(binding);
  }
}

void WindowSet::RefreshAll() {
  for (const auto& binding : bindings_) {
    if (binding) binding->Refresh();
  }
}

bool RunHandler(QWidget* parent, const std::function<void()>& handler) {
  // The message waits until the windows are refreshed, because its box blocks until dismissed and
  // would otherwise stand over outdated contents. Exceptions other than UserError pass to the
  // caller without a refresh.
  std::string error;
  bool ranThrough = true;
  try {
    handler();
  } catch (const UserError& e) {
    ranThrough = false;
    error = e.what();
  }
  if (parent) {
    const QList<WindowBinding*> own = parent->window()->findChildren<WindowBinding*>();
    WindowSet* set = own.isEmpty() ? nullptr : own.front()->Set();
    if (set) {
      set->RefreshAll();
    } else {
      for (WindowBinding* binding : own) binding->Refresh();
    }
  }
  if (!ranThrough) ShowUserError(parent, error);
  return ranThrough;
}

}  // namespace petrilab::qt
