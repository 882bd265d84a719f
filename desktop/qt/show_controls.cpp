/*
 * Copies the state of the form's controls into the Qt widgets that show them, with one Apply
 * overload for each kind of widget. State flows one way: nothing here writes a widget's state back
 * into its control. The radio button and combo box overloads block their widget's signals
 * meanwhile, and the labelled edit hands its edit to the plain overload.
 */
#include "desktop/qt/show_controls.h"

#include <QLocale>
#include <QSignalBlocker>
#include <algorithm>

namespace petrilab::qt {

namespace {
QString Text(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

void Apply(QPushButton& widget, const Button& button) {
  widget.setText(Text(button.Caption));
  widget.setVisible(button.Visible);
}

void Apply(QLabel& widget, const Label& label) {
  widget.setText(Text(label.Caption));
  widget.setVisible(label.Visible);
}

void LookOutdated(QLabel& widget, bool wrap) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, QColor(0xb0, 0, 0));
  widget.setPalette(palette);
  QFont font = widget.font();
  font.setBold(true);
  widget.setFont(font);
  widget.setWordWrap(wrap);
  // Hidden until an Apply with a visible Label shows it.
  widget.setVisible(false);
}

void Apply(QGroupBox& widget, const Label& caption) {
  widget.setTitle(Text(caption.Caption));
  widget.setVisible(caption.Visible);
}

void Apply(QRadioButton& widget, const RadioButton& radio) {
  // Keeps a refresh from looking like a click; a button that the group unchecks in turn still
  // emits its own signals.
  const QSignalBlocker blocker(&widget);
  widget.setText(Text(radio.Caption));
  widget.setVisible(radio.Visible);
  if (radio.Checked) widget.setChecked(true);
}

void Apply(QLineEdit& widget, const Edit& edit) {
  // Setting an equal text would still move the cursor of a user typing.
  if (widget.text() != Text(edit.Text)) widget.setText(Text(edit.Text));
  widget.setReadOnly(edit.ReadOnly);
  widget.setVisible(edit.Visible);
}

void Apply(QLabel& label, QLineEdit& widget, const Edit& edit) {
  label.setText(Text(edit.LabelCaption));
  label.setVisible(edit.Visible);
  Apply(widget, edit);
}

void Apply(QLabel& label, QComboBox& widget, const Choice& choice) {
  const QSignalBlocker blocker(&widget);
  label.setText(Text(choice.LabelCaption));
  label.setVisible(choice.Visible);
  widget.setCurrentIndex(choice.ItemIndex);
  widget.setVisible(choice.Visible);
}

QString PercentText(double fraction) {
  QLocale locale(QLocale::Russian, QLocale::Russia);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Clamping comes before scaling: 0.0794 gives "7,9 %" and 1.2 gives "100,0 %".
  return locale.toString(100 * std::clamp(fraction, 0.0, 1.0), 'f', 1) + QStringLiteral(" %");
}

void MakeRoomForTitle(QWidget& dialog) {
  // Multiplying before dividing keeps the extra fifth in integer arithmetic: a 300 pixel title
  // gives 360 + 160 = 520.
  dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) * 6 / 5 + 160);
}

}  // namespace petrilab::qt
