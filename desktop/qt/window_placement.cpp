/*
 * Keeps one top-level widget's frame on a screen by filtering its events. A show runs Place, which
 * takes the kept geometry, else a spot beside the anchor, else the present position, and sends it
 * through Fit and SetClient; a hide records the geometry for the next show. A resize queues
 * FitToScreen, and an expose of the native handle fits again when the frame's margins differ from
 * those last used. OpenBeside decides the position only if it is called before the window is first
 * placed.
 */
#include "desktop/qt/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace petrilab::qt {

namespace {

// QRect's right() and bottom() lie one pixel inside the edge, but in both rectangles, so the
// differences are exact: a client at (100,130) of 800x600 in a frame at (92,100) of 816x638 gives
// 8, 30, 8, 8. With no frame yet the two are equal and the margins null.
QMargins FrameMarginsOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// lo wins when the range is empty (a frame wider than the area).
int Between(int value, int lo, int hi) { return std::max(lo, std::min(value, hi)); }

}  // namespace

WindowPlacement::WindowPlacement(QWidget& window) : QObject(&window), window_(&window) {
  window.installEventFilter(this);
}

// The object name has to be set, and be unique, before Restore or Save: "Form4" gives
// windows/Form4/geometry, and two windows of one name would share a place.
QString WindowPlacement::Key() const { return QStringLiteral("windows/%1/geometry").arg(window_->objectName()); }

void WindowPlacement::Restore(const QSettings& settings) {
  if (!window_) return;
  const QRect stored = settings.value(Key()).toRect();
  // A key that was never written reads as a null rectangle, which is invalid, so kept_ and placed_
  // stay untouched.
  if (!stored.isValid()) return;
  kept_ = stored;
  placed_ = true;
  // A window already on screen goes there at once.
  if (window_->isVisible()) {
    fittedMargins_ = Margins();
    SetClient(Fit(kept_, fittedMargins_, Available(kept_)));
  }
}

void WindowPlacement::Save(QSettings& settings) const {
  if (!window_) return;
  // kept_ dates from the last hide or Restore, so for a visible window only the live geometry is
  // current.
  if (window_->isVisible())
    settings.setValue(Key(), window_->geometry());
  else if (kept_.isValid())
    settings.setValue(Key(), kept_);
}

void WindowPlacement::OpenBeside(QWidget& anchor, int cascade) {
  anchor_ = &anchor;
  cascade_ = cascade;
}

// The size is settled first because the upper bounds of x and y depend on it. With margins 8, 30,
// 8, 8 and an area of 1920x1040 at (0,0), a client at (1800,-5) of 800x600 keeps its size and
// moves to x = 1920-8-800 = 1112 and y = 30.
QRect WindowPlacement::Fit(const QRect& client, const QMargins& margins, const QRect& available) {
  const int across = margins.left() + margins.right();
  const int down = margins.top() + margins.bottom();
  const int width = std::max(1, std::min(client.width(), available.width() - across));
  const int height = std::max(1, std::min(client.height(), available.height() - down));
  const int x = Between(client.x(), available.left() + margins.left(),
                        available.left() + available.width() - margins.right() - width);
  const int y = Between(client.y(), available.top() + margins.top(),
                        available.top() + available.height() - margins.bottom() - height);
  return {x, y, width, height};
}

QPoint WindowPlacement::Beside(const QRect& anchor, const QSize& frame, const QRect& available, int cascade, int step) {
  const int end = available.left() + available.width();
  if (anchor.left() + anchor.width() + frame.width() <= end) return {anchor.left() + anchor.width(), anchor.top()};
  if (anchor.left() - frame.width() >= available.left()) return {anchor.left() - frame.width(), anchor.top()};
  if (anchor.top() + anchor.height() + frame.height() <= available.top() + available.height())
    return {anchor.left(), anchor.top() + anchor.height()};
  // Against the screen's edge on the roomier side, where it covers the
  // least of the anchor, each window a title bar lower than the one before.
  const int x =
      end - anchor.left() - anchor.width() >= anchor.left() - available.left() ? end - frame.width() : available.left();
  // For an area 1920 wide and an anchor at x 500, 1000 wide, the room is 420 right and 500 left,
  // so x is the area's left edge; with top 100, cascade 2 and step 30, y is 160. Nothing is
  // clamped here: Place fits the result.
  return {x, anchor.top() + cascade * step};
}

QMargins WindowPlacement::Margins() const {
  const QMargins own = FrameMarginsOf(*window_);
  if (own.isNull() && anchor_) return FrameMarginsOf(*anchor_);
  return own;
}

// The screen under the client's centre counts, so a window across two screens belongs to one. A
// centre on no screen, as after a monitor is unplugged, falls back in turn to the anchor's screen,
// the window's own and the primary.
QRect WindowPlacement::Available(const QRect& client) const {
  const QScreen* screen = QGuiApplication::screenAt(client.center());
  if (!screen && anchor_) screen = anchor_->screen();
  if (!screen) screen = window_->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : client;
}

void WindowPlacement::SetClient(const QRect& client) {
  // Qt enforces the minimum size anyway; applying it before the comparison keeps a window already
  // at its minimum from being set again on each fit.
  const QRect target(client.topLeft(), client.size().expandedTo(window_->minimumSize()));
  if (target != window_->geometry()) window_->setGeometry(target);
}

void WindowPlacement::Place() {
  QRect target = window_->geometry();
  const QMargins margins = Margins();
  if (kept_.isValid()) {
    target = kept_;
  } else if (!placed_ && anchor_ && anchor_->isVisible()) {
    const int step = margins.top() > 0 ? margins.top() : window_->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QPoint corner = Beside(anchor_->frameGeometry(), target.size().grownBy(margins),
                                 Available(anchor_->geometry()), cascade_, step);
    // Beside works with frame corners, while the target is a client rectangle: corner (1500,100)
    // with margins 8 and 30 puts the client at (1508,130).
    target.moveTopLeft(corner + QPoint(margins.left(), margins.top()));
  }
  placed_ = true;
  fittedMargins_ = margins;
  SetClient(Fit(target, margins, Available(target)));
}

void WindowPlacement::FitToScreen() {
  // Cleared before the early return and before SetClient, so that a later resize, even one caused
  // here, can queue a new fit. This settles because SetClient does nothing once the geometry
  // matches.
  fitQueued_ = false;
  if (!window_ || window_->isMaximized() || window_->isFullScreen()) return;
  fittedMargins_ = Margins();
  const QRect client = window_->geometry();
  SetClient(Fit(client, fittedMargins_, Available(client)));
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedHandle_ && event->type() == QEvent::Expose) {
    // The window system framed the window: fit again if its frame is not
    // the one the window was fitted by.
    if (window_ && window_->isVisible() && Margins() != fittedMargins_) FitToScreen();
    return QObject::eventFilter(watched, event);
  }
  if (watched != window_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Show:
      if (window_->isMaximized() || window_->isFullScreen()) break;
      Place();
      // Expose goes to the native window, not the widget, and the handle may not exist before the
      // first show, so its filter is installed here. A handle created anew is picked up at the
      // next show.
      if (QWindow* handle = window_->windowHandle(); handle && handle != watchedHandle_) {
        watchedHandle_ = handle;
        handle->installEventFilter(this);
      }
      break;
    case QEvent::Hide:
      // Minimising is a spontaneous hide; the place stays the window's own.
      if (!event->spontaneous()) kept_ = window_->geometry();
      break;
    case QEvent::Resize:
      // A window that grows by its own code stays on the screen.
      if (window_->isVisible() && !fitQueued_) {
        fitQueued_ = true;
        // The zero timer waits for the event loop, so a burst of resizes ends in one fit and the
        // geometry is not changed inside the resize event itself. With this as context, the call
        // is dropped if the object is gone.
        QTimer::singleShot(0, this, [this] { FitToScreen(); });
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace petrilab::qt
