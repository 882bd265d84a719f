#pragma once
// Where a top-level window stands: always inside the available area of its
// screen (a window larger than that is shrunk to it and scrolls inside),
// back where it was when it is shown again after being hidden, and, with a
// settings store, where it was when the program last ended.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QSettings;

namespace petrilab::qt {

class WindowPlacement : public QObject {
  Q_OBJECT

public:
  // Watches window (and is owned by it).
  explicit WindowPlacement(QWidget& window);

  // The place and size stored for the window (under its object name), used
  // the next time it is shown; nothing when none is stored.
  void Restore(const QSettings& settings);
  void Save(QSettings& settings) const;

  // The frame moved, and shrunk where it is larger, to lie inside available.
  static QRect Clamp(const QRect& frame, const QRect& available);
  // Clamps the window's frame to the available area of its screen now.
  void ClampToScreen();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QString Key() const;

  QPointer<QWidget> window_;
  // The frame's place and the client size when the window was last hidden
  // or as stored; empty while nothing is kept.
  QRect kept_;
  bool clampQueued_ = false;
};

}  // namespace petrilab::qt
