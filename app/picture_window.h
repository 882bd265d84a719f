#pragma once
// The picture window (Form5) on Qt: the drawing of the built-in sample net,
// scaled to the window with its proportions kept.

#include <QWidget>

#include "app/picture_form.h"

class QSvgRenderer;

namespace petrilab {
namespace qt {
class WindowBinding;
}

class PictureWindow : public QWidget {
  Q_OBJECT

public:
  explicit PictureWindow(PictureForm& form, QWidget* parent = nullptr);

private:
  PictureForm& form_;
  qt::WindowBinding* binding_;
};

}  // namespace petrilab
