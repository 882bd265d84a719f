#pragma once
// For tests through real windows: every message box that opens while a
// watcher lives is closed with "OK" (a modal box would block the click
// that opened it), and its text and icon are kept.

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

namespace petrilab::testing {

class MessageBoxWatcher {
public:
  struct Box {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };

  MessageBoxWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          boxes_.push_back({box->text(), box->icon()});
          box->done(QMessageBox::Ok);
        }
      }
    });
    timer_.start(10);
  }
  const std::vector<Box>& Boxes() const { return boxes_; }
  QStringList Texts() const {
    QStringList texts;
    for (const Box& b : boxes_) texts << b.text;
    return texts;
  }

private:
  QTimer timer_;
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
