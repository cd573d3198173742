/*
 * Builds the CUserPrompts set from Qt's standard message boxes and file dialogs. Each lambda
 * captures parent, so every dialog opens over that widget with the "Vetra" title or the .tst
 * filter.
 */
#include "UserPrompts.h"

#include <QFileDialog>

namespace {

const QString kTitle = QStringLiteral("Vetra");
const QString kFilter = QStringLiteral("Vetra Files (*.tst);;All Files (*)");

}  // namespace

CUserPrompts DialogPrompts(QWidget* parent) {
    CUserPrompts prompts;
    prompts.Message = [parent](const QString& text) {
        QMessageBox::warning(parent, kTitle, text, QMessageBox::Ok);
    };
    prompts.AskYesNoCancel = [parent](const QString& text) {
        // Yes is the default button, so pressing Enter answers save.
        return QMessageBox::question(parent, kTitle, text,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                     QMessageBox::Yes);
    };
    prompts.GetOpenFileName = [parent](const QString& dir) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), dir, kFilter);
    };
    prompts.GetSaveFileName = [parent](const QString& suggested) {
        QFileDialog dialog(parent, QStringLiteral("Save As"), suggested, kFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The default suffix is appended when the name has none, so "log" is saved as "log.tst".
        dialog.setDefaultSuffix(QStringLiteral("tst"));
        // A cancelled dialog gives an empty string, which callers read as cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    return prompts;
}
