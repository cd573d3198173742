#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Everything Vetra asks of the person at the screen. The program uses the real dialogs; tests put
// in answers of their own.
struct CUserPrompts {
    // An OK message box.
    std::function<void(const QString& text)> Message;
    // A Yes / No / Cancel question; returns the button chosen.
    std::function<QMessageBox::StandardButton(const QString& text)> AskYesNoCancel;
    // File choices; an empty path means the person cancelled.
    std::function<QString(const QString& dir)> GetOpenFileName;
    std::function<QString(const QString& suggested)> GetSaveFileName;
};

// The real message boxes and file dialogs, over parent.
CUserPrompts DialogPrompts(QWidget* parent);
