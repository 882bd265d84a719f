#pragma once
// Where a top-level window stands: its frame (title bar and borders
// included) always inside the available area of its screen (a window larger
// than that is shrunk to it and scrolls inside), the first time beside the
// window it belongs to, back where it was when it is shown again after being
// hidden, and, with a settings store, where it was when the program last
// ended.
//
// Places are kept as the client area's geometry, which the window system
// takes as given whether or not the frame is known yet; the frame's margins
// only enter the fitting, and until a window has a frame of its own its
// anchor's stand in for them.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QSettings;
class QWindow;

namespace petrilab::qt {

class WindowPlacement : public QObject {
  Q_OBJECT

public:
  // Watches window (and is owned by it).
  explicit WindowPlacement(QWidget& window);

  // The place and size stored for the window (under its object name), used
  // the next time it is shown, or at once when it is shown; nothing when none
  // is stored.
  void Restore(const QSettings& settings);
  // Writes the window's place; a window never placed writes nothing.
  void Save(QSettings& settings) const;

  // The first time the window is shown without a kept place it opens beside
  // anchor (see Beside), cascade-th in the cascade when no side has room.
  void OpenBeside(QWidget& anchor, int cascade);

  // The client rectangle moved, and shrunk where it is larger, so that the
  // frame around it (client grown by margins) lies inside available.
  static QRect Fit(const QRect& client, const QMargins& margins, const QRect& available);
  // The top-left corner of a frame of size frame opening beside the frame
  // anchor: right of it, else left of it, else below it, where it fits
  // inside available; otherwise against the edge of available on the side
  // with more room, cascade steps (of a title bar's height) below the
  // anchor's top.
  static QPoint Beside(const QRect& anchor, const QSize& frame, const QRect& available, int cascade, int step);

  // Fits the window's frame to the available area of its screen now.
  void FitToScreen();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QString Key() const;
  // The margins of the window's frame, or its anchor's while it has none.
  QMargins Margins() const;
  QRect Available(const QRect& client) const;
  void SetClient(const QRect& client);
  void Place();

  QPointer<QWidget> window_;
  QPointer<QWidget> anchor_;
  QPointer<QWindow> watchedHandle_;
  int cascade_ = 0;
  // The client geometry when the window was last hidden or as stored; empty
  // while nothing is kept.
  QRect kept_;
  bool placed_ = false;
  // The frame's margins the last fitting went by.
  QMargins fittedMargins_;
  bool fitQueued_ = false;
};

}  // namespace petrilab::qt
