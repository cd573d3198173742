/*
 * Covers the document side of the window: the path, and the file commands over the view's text.
 * The modified flag lives in the view's QTextDocument. Opening reads a .tst file with ReadTstFile,
 * trims it with KeptText and puts it in the view, and saving writes the view's text with
 * WriteTstFile. Every command that replaces the text passes through SaveModified first. Successful
 * opens and Save As add the path to the shared recent list and emit RecentFilesChanged, and
 * SetPathName emits TitleChanged.
 */
#include "VetraDoc.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>

#include "LastLines.h"
#include "MailSend.h"
#include "RecentFileList.h"
#include "TstFile.h"
#include "VetraView.h"

CVetraDoc::CVetraDoc(CVetraView* pView, CRecentFileList* pRecent, CUserPrompts prompts,
                     QObject* parent)
    : QObject(parent), m_pView(pView), m_pRecent(pRecent), m_prompts(std::move(prompts)) {}

QString CVetraDoc::GetTitle() const {
    return m_strPathName.isEmpty() ? QStringLiteral("Untitled")
                                   : QFileInfo(m_strPathName).fileName();
}

bool CVetraDoc::IsModified() const {
    // Edits in the view set this flag; only new, open and a successful save clear it.
    return m_pView->document()->isModified();
}

void CVetraDoc::SetPathName(const QString& path) {
    // An empty path means Untitled. Otherwise the path is stored absolute, the same form the
    // recent list keeps.
    m_strPathName = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    emit TitleChanged();
}

void CVetraDoc::OnNewDocument() {
    m_pView->SetWindowText(QString());
    m_pView->document()->setModified(false);
    // A new list fills up to 16 lines again.
    m_pView->m_nLines = 0;
    SetPathName(QString());
}

bool CVetraDoc::OnOpenDocument(const QString& path) {
    QString text;
    QString error;
    if (!ReadTstFile(path, text, error)) {
        m_prompts.Message(error);
        return false;
    }
    // The window keeps the end of a long document only, so that opening any file is quick.
    const QString kept = KeptText(text);
    m_pView->SetWindowText(kept);
    m_pView->document()->setModified(false);
    // The opened lines count as the list: once it holds 16, each new line drops the oldest.
    m_pView->m_nLines = CountLines(m_pView->GetWindowText());
    SetPathName(path);
    // The notice appears only when KeptText actually shortened the file.
    if (kept.size() < text.size()) {
        m_prompts.Message(QStringLiteral("Only the end of \"%1\" is shown: the window keeps the "
                                         "last %2 lines, at most %3 characters. Saving writes "
                                         "what the window shows.")
                              .arg(QDir::toNativeSeparators(path))
                              .arg(kKeptLines)
                              .arg(kMaxKeptChars));
    }
    return true;
}

bool CVetraDoc::OnSaveDocument(const QString& path) {
    QString error;
    if (!WriteTstFile(path, m_pView->GetWindowText(), error)) {
        m_prompts.Message(error);
        return false;
    }
    // The flag is cleared only after the write succeeded, so a failed save leaves the document
    // still marked modified.
    m_pView->document()->setModified(false);
    SetPathName(path);
    return true;
}

bool CVetraDoc::SaveModified() {
    if (!IsModified()) return true;
    const QString name =
        m_strPathName.isEmpty() ? GetTitle() : QDir::toNativeSeparators(m_strPathName);
    switch (m_prompts.AskYesNoCancel(QStringLiteral("Save changes to %1?").arg(name))) {
        case QMessageBox::Yes:
            // Yes returns whether the save worked. With no path that means Save As, so cancelling
            // its dialog also stops the close or open.
            return OnFileSave();
        case QMessageBox::No:
            return true;
        // The default branch covers Cancel and closing the box.
        default:
            return false;
    }
}

bool CVetraDoc::OpenAndRemember(const QString& path) {
    // A path is added to the recent list only after it was opened successfully.
    if (!OnOpenDocument(path)) return false;
    m_pRecent->Add(path);
    emit RecentFilesChanged();
    return true;
}

bool CVetraDoc::OpenDocumentFile(const QString& path) {
    return SaveModified() && OpenAndRemember(path);
}

void CVetraDoc::OnFileNew() {
    if (SaveModified()) OnNewDocument();
}

void CVetraDoc::OnFileOpen() {
    if (!SaveModified()) return;
    // The open dialog starts in the current file's folder, or in the dialog's default folder for
    // an untitled list.
    const QString dir = m_strPathName.isEmpty() ? QString() : QFileInfo(m_strPathName).path();
    const QString path = m_prompts.GetOpenFileName(dir);
    if (path.isEmpty()) return;
    // Changes were already saved or dropped above; do not ask twice.
    OpenAndRemember(path);
}

bool CVetraDoc::OnFileSave() {
    if (m_strPathName.isEmpty()) return OnFileSaveAs();
    return OnSaveDocument(m_strPathName);
}

bool CVetraDoc::OnFileSaveAs() {
    const QString suggested =
        m_strPathName.isEmpty() ? GetTitle() + QStringLiteral(".tst") : m_strPathName;
    const QString path = m_prompts.GetSaveFileName(suggested);
    if (path.isEmpty()) return false;
    if (!OnSaveDocument(path)) return false;
    m_pRecent->Add(path);
    emit RecentFilesChanged();
    return true;
}

void CVetraDoc::OnFileSendMail() {
    const QString client = FindMailClient();
    if (client.isEmpty()) {
        m_prompts.Message(
            QStringLiteral("No mail client is configured on this computer (xdg-email was not "
                           "found), so the document cannot be sent."));
        return;
    }
    // The mail client reads the attachment after Vetra has handed it over, maybe after Vetra
    // has ended, so the copy of the text stays in the temporary folder.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("vetra-mail-XXXXXX")));
    if (!dir.isValid()) {
        m_prompts.Message(QStringLiteral("Cannot make a temporary folder for the mail "
                                         "attachment: %1.")
                              .arg(dir.errorString()));
        return;
    }
    // The folder is kept after dir goes out of scope, so the mail client can still read it later.
    dir.setAutoRemove(false);
    const QString title = GetTitle();
    // For example, the title "Untitled" gives "Untitled.tst", while "log.tst" is used as is.
    const QString attachment = dir.filePath(
        title.endsWith(QStringLiteral(".tst")) ? title : title + QStringLiteral(".tst"));
    QString error;
    if (!WriteTstFile(attachment, m_pView->GetWindowText(), error) ||
        !StartMailWithAttachment(client, title, attachment, error)) {
        // On either failure the folder is set back to auto-remove, so it is deleted when dir goes
        // out of scope.
        dir.setAutoRemove(true);
        m_prompts.Message(error);
    }
}

void CVetraDoc::OnOpenRecentFile(int nIndex) {
    // An index outside the list is ignored.
    if (nIndex < 0 || nIndex >= m_pRecent->Files().size()) return;
    const QString path = m_pRecent->Files().at(nIndex);
    // A refused save question returns here without touching the list. Because the list changes
    // only when an open succeeds, nIndex still points at the same entry when the open fails.
    if (!SaveModified() || OpenAndRemember(path)) return;
    // A file that can no longer be opened leaves the list.
    m_pRecent->Remove(nIndex);
    emit RecentFilesChanged();
}
