#pragma once
// The standard file dialogs of every window, opened wide enough that the
// columns of the file list (name, size, type, date) show whole. Each returns
// the file chosen, or an empty text when the user cancels.

#include <QString>

class QWidget;

namespace petrilab::qt {

QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter);
// suggestion: the name (or path) offered; selectedFilter, when given, is the
// filter selected at first (if not empty) and receives the one chosen.
QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggestion, const QString& filter,
                     QString* selectedFilter = nullptr);

}  // namespace petrilab::qt
