#pragma once
// For tests through real windows: a widget (a progress dialog) seen as it
// is shown, acted on by a call queued then, from the first event handled
// after the show. No timer is involved.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

namespace petrilab::testing {

// While it lives, a widget named name that is shown gets act called on it
// from the first event handled after the show.
class OnShow : public QObject {
public:
  OnShow(const char* name, std::function<void(QWidget*)> act) : name_(name), act_(std::move(act)) {
    QApplication::instance()->installEventFilter(this);
  }
  ~OnShow() override { QApplication::instance()->removeEventFilter(this); }
  int Times() const { return times_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == name_) {
      ++times_;
      auto* widget = static_cast<QWidget*>(watched);
      QMetaObject::invokeMethod(
          widget, [this, widget] { act_(widget); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QString name_;
  std::function<void(QWidget*)> act_;
  int times_ = 0;
};

}  // namespace petrilab::testing
