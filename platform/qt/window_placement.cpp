/*
 * Keeps a window inside its screen's available area by filtering the window's events. Showing
 * applies the kept geometry and clamps it, a program's own hide records the geometry, and a resize
 * while visible queues another clamp. Restore and Save carry the same geometry to and from the
 * settings.
 */
#include "platform/qt/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <algorithm>

namespace petrilab::qt {

WindowPlacement::WindowPlacement(QWidget& window) : QObject(&window), window_(&window) {
  window.installEventFilter(this);
}

QString WindowPlacement::Key() const { return QStringLiteral("windows/%1/geometry").arg(window_->objectName()); }

void WindowPlacement::Restore(const QSettings& settings) {
  if (!window_) return;
  const QRect stored = settings.value(Key()).toRect();
  if (!stored.isValid()) return;
  kept_ = stored;
  // A window already on screen goes there at once.
  if (window_->isVisible()) {
    window_->resize(kept_.size());
    window_->move(kept_.topLeft());
    ClampToScreen();
  }
}

void WindowPlacement::Save(QSettings& settings) const {
  if (!window_) return;
  // A hidden window answers with its kept geometry; a visible one, or one with nothing kept, with
  // its live one. pos() includes the frame while size() does not, which matches the move() and
  // resize() that apply it.
  const QRect place = window_->isVisible() || !kept_.isValid() ? QRect(window_->pos(), window_->size()) : kept_;
  settings.setValue(Key(), place);
}

QRect WindowPlacement::Clamp(const QRect& frame, const QRect& available) {
  // Sizes are capped first so that the upper bounds below never fall under the lower ones, as
  // std::clamp requires. With 1920 available from x = 0, a frame 400 wide at 1800 moves to 1520.
  const int width = std::min(frame.width(), available.width());
  const int height = std::min(frame.height(), available.height());
  const int x = std::clamp(frame.x(), available.left(), available.left() + available.width() - width);
  const int y = std::clamp(frame.y(), available.top(), available.top() + available.height() - height);
  return {x, y, width, height};
}

void WindowPlacement::ClampToScreen() {
  // Cleared before the early returns, so that a later event can queue a clamp again.
  clampQueued_ = false;
  if (!window_ || window_->isMaximized() || window_->isFullScreen()) return;
  const QRect frame = window_->frameGeometry();
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = window_->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect inside = Clamp(frame, screen->availableGeometry());
  if (inside == frame) return;
  // The frame adds a title bar and borders around the client area.
  const QSize border = frame.size() - window_->size();
  // resize() takes the client size: a 16 by 39 border inside 1920 by 1040 leaves 1904 by 1001.
  const QSize client = inside.size() - border;
  if (client != window_->size()) window_->resize(client.expandedTo(window_->minimumSize()));
  window_->move(inside.topLeft());
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Show:
      if (kept_.isValid()) {
        window_->resize(kept_.size());
        window_->move(kept_.topLeft());
      }
      ClampToScreen();
      // Once shown the frame's borders are known: look again.
      if (!clampQueued_) {
        clampQueued_ = true;
        QTimer::singleShot(0, this, [this] { ClampToScreen(); });
      }
      break;
    case QEvent::Hide:
      // Minimising is a spontaneous hide; the place stays the window's own.
      if (!event->spontaneous()) kept_ = QRect(window_->pos(), window_->size());
      break;
    case QEvent::Resize:
      // A window that grows by its own code stays on the screen.
      if (window_->isVisible() && !clampQueued_) {
        clampQueued_ = true;
        // Runs from the event loop, after this resize is handled; the flag folds a burst of
        // resizes into one clamp.
        QTimer::singleShot(0, this, [this] { ClampToScreen(); });
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace petrilab::qt
