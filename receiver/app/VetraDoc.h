#pragma once

#include <QObject>
#include <QString>

#include "UserPrompts.h"

class CRecentFileList;
class CVetraView;

// The document: the view's text and the file it belongs to. New, Open, Save, Save As and Send of
// ".tst" files, with the usual question before unsaved changes are dropped.
class CVetraDoc : public QObject {
    Q_OBJECT

  public:
    CVetraDoc(CVetraView* pView, CRecentFileList* pRecent, CUserPrompts prompts,
              QObject* parent = nullptr);

    // "Untitled" or the file's name; the frame shows it in its caption.
    QString GetTitle() const;
    const QString& GetPathName() const { return m_strPathName; }
    bool IsModified() const;

    // Empties the text and forgets the file.
    void OnNewDocument();
    // Reads path into the view. On failure tells the user, leaves the document as it was and
    // returns false.
    bool OnOpenDocument(const QString& path);
    // Writes the text to path; on failure tells the user and returns false.
    bool OnSaveDocument(const QString& path);

    // Asks "Save changes to ...?" when the text was changed by hand; false when the person
    // cancels (or the save fails), so the caller must not drop the text.
    bool SaveModified();
    // Opens path after SaveModified, and puts it into the recent-file list.
    bool OpenDocumentFile(const QString& path);

    // Commands of the File menu.
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    void OnFileSendMail();
    void OnOpenRecentFile(int nIndex);

  signals:
    // The caption or the recent-file list changed.
    void TitleChanged();
    void RecentFilesChanged();

  private:
    bool OpenAndRemember(const QString& path);
    void SetPathName(const QString& path);

    CVetraView* m_pView;
    CRecentFileList* m_pRecent;
    CUserPrompts m_prompts;
    QString m_strPathName;  // empty while Untitled
};
