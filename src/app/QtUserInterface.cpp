#include "QtUserInterface.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace pelm {

namespace {

const QString kTitle = QStringLiteral("Depthlark");

// Sentences and file names are 8-bit text; paths are in the system's own encoding.
QString FromLocal(const std::string& text) {
    return QString::fromLocal8Bit(text);
}

}  // namespace

void QtUserInterface::MessageBox(const std::string& text) {
    QMessageBox::information(m_parent, kTitle, QString::fromLatin1(text));
}

bool QtUserInterface::AskYesNo(const std::string& text) {
    return QMessageBox::question(m_parent, kTitle, QString::fromLatin1(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUserInterface::Beep(BeepKind) {
    // Readers beep too; the sound is made on the user-interface thread.
    QMetaObject::invokeMethod(
        qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

std::optional<std::string> QtUserInterface::ChooseSaveFile(const FileChoice& choice) {
    QFileDialog dialog(m_parent, FromLocal(choice.title), FromLocal(choice.suggestedName),
                       FromLocal(choice.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(FromLocal(choice.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toLocal8Bit().toStdString();
}

std::optional<std::string> QtUserInterface::ChooseOpenFile(const FileChoice& choice) {
    QFileDialog dialog(m_parent, FromLocal(choice.title), FromLocal(choice.suggestedName),
                       FromLocal(choice.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toLocal8Bit().toStdString();
}

bool QtUserInterface::RunSerialDialog(CComms& port) {
    return m_serialDialog && m_serialDialog(m_parent, port);
}

}  // namespace pelm
