/*
 * Runs Qt's file dialogs for opening and saving. Both functions set the mode of a dialog and hand
 * it to Run, which widens it, shows it modally and reads the choice.
 */
#include "desktop/qt/file_dialogs.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace petrilab::qt {

namespace {

// Qt's own dialog (there is none to widen when the desktop's is used): the
// name column takes what the others leave, which fit their contents.
void Widen(QFileDialog& dialog) {
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list) return;
  QHeaderView* header = list->header();
  // Otherwise the last column would compete with the name column for the spare width.
  header->setStretchLastSection(false);
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  QSize size(900, 540);
  // At most nine tenths of the free screen: 800 by 600 gives 720 by 540. The dialog's own minimum
  // still wins over this.
  if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
}

QString Run(QFileDialog& dialog, QString* selectedFilter) {
  Widen(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // Written after acceptance alone, so a cancelled dialog leaves the caller's filter as it was.
  if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().front();
}

}  // namespace

QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) {
  QFileDialog dialog(parent, caption, QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Run(dialog, nullptr);
}

QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggestion, const QString& filter,
                     QString* selectedFilter) {
  QFileDialog dialog(parent, caption, suggestion, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Selected before the dialog runs, since Run later overwrites the same text with the user's
  // choice.
  if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
  return Run(dialog, selectedFilter);
}

}  // namespace petrilab::qt
