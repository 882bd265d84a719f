#pragma once
// A Qt widget shows the state of the form's control it stands for: caption
// or text, visibility, and what else the control has. Called on every
// refresh; each one sets only what differs where setting it would disturb
// the user (the text of an edit being typed in, the signals of a choice).

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "platform/controls.h"

namespace petrilab::qt {

void Apply(QPushButton& widget, const Button& button);
void Apply(QLabel& widget, const Label& label);
// The look of a label that says content is out of date: dark red, bold;
// wrapped where it stands in a narrow column.
void LookOutdated(QLabel& widget, bool wrap = false);
void Apply(QGroupBox& widget, const Label& caption);
// Checks the widget when the form's button is checked. The form keeps one
// button of a group checked, and checking it unchecks the others of an
// exclusive group, which cannot be unchecked one by one.
void Apply(QRadioButton& widget, const RadioButton& radio);
// An edit; with label, a labelled edit whose label goes with it.
void Apply(QLineEdit& widget, const Edit& edit);
void Apply(QLabel& label, QLineEdit& widget, const Edit& edit);
void Apply(QLabel& label, QComboBox& widget, const Choice& choice);

// A progress bar's text for a fraction done in 0..1: one decimal, a
// decimal comma, a space before the sign ("7,9 %"), in every window.
QString PercentText(double fraction);
// A dialog wide enough for its whole title beside the window manager's
// icon and buttons, whose room it cannot ask; a title bar font up to a
// fifth larger than the dialog's is allowed for.
void MakeRoomForTitle(QWidget& dialog);

}  // namespace petrilab::qt
