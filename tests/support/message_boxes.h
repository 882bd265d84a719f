#pragma once
// For tests through real windows: every message box that opens while a
// watcher lives is closed with "OK" (a modal box would block the click
// that opened it), and its text and icon are kept.
//
// The box is seen as it is shown and closed by a call queued then: the
// first event its own loop handles. No timer is involved, so a loaded
// machine cannot make a box be missed or closed late.

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace petrilab::testing {

class MessageBoxWatcher : public QObject {
public:
  struct Box {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };

  MessageBoxWatcher() { QApplication::instance()->installEventFilter(this); }
  ~MessageBoxWatcher() override { QApplication::instance()->removeEventFilter(this); }
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  const std::vector<Box>& Boxes() const { return boxes_; }
  QStringList Texts() const {
    QStringList texts;
    for (const Box& b : boxes_) texts << b.text;
    return texts;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        boxes_.push_back({box->text(), box->icon()});
        // Dropped if the box is gone by then.
        QMetaObject::invokeMethod(
            box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
      }
    return QObject::eventFilter(watched, event);
  }

private:
  std::vector<Box> boxes_;
};

// Runs action; the first box it opened, or none.
inline std::optional<MessageBoxWatcher::Box> FirstBoxOf(const std::function<void()>& action) {
  MessageBoxWatcher watcher;
  action();
  if (watcher.Boxes().empty()) return std::nullopt;
  return watcher.Boxes().front();
}

}  // namespace petrilab::testing
