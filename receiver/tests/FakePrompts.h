#pragma once

// Answers in place of the person at the screen, and a record of what was asked.
#include <QList>
#include <QStringList>

#include "UserPrompts.h"

struct CFakePrompts {
    QStringList messages;
    QStringList questions;
    QList<QMessageBox::StandardButton> answers;  // taken in order; Cancel once used up
    QString openPath;                            // answer to the Open dialog ("" cancels)
    QString savePath;                            // answer to the Save As dialog ("" cancels)
    int nSaveDialogs = 0;

    CUserPrompts Make() {
        CUserPrompts prompts;
        prompts.Message = [this](const QString& text) { messages << text; };
        prompts.AskYesNoCancel = [this](const QString& text) {
            questions << text;
            return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
        };
        prompts.GetOpenFileName = [this](const QString&) { return openPath; };
        prompts.GetSaveFileName = [this](const QString&) {
            ++nSaveDialogs;
            return savePath;
        };
        return prompts;
    }
};
