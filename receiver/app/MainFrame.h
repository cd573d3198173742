#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "RecentFileList.h"
#include "UserPrompts.h"
#include "VetraView.h"

class CFindReplaceDlg;
class CVetraDoc;
class QAction;
class QLabel;
class QToolBar;

// The main window: menus, accelerators, toolbar and status bar around the one list view.
class CMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    // nPort is the UDP port the view binds (0: the system chooses). makePrompts gives the dialogs
    // that ask the person, over this window.
    explicit CMainFrame(int nPort = CVetraView::kDefaultPort,
                        const std::function<CUserPrompts(QWidget*)>& makePrompts = DialogPrompts,
                        QWidget* parent = nullptr);
    ~CMainFrame() override;

    CVetraView* GetView() const { return m_pView; }
    CVetraDoc* GetDoc() const { return m_pDoc; }
    QToolBar* GetToolBar() const { return m_pToolBar; }

    // Commands handled by the frame and the view.
    void OnAppAbout();
    void OnEditFind();
    void OnEditReplace();
    void OnEditRepeat();
    // Brings the enabled state of the edit commands up to date with the view.
    void UpdateEditActions();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QAction* MakeAction(const QString& text, const QString& statusTip,
                        const QList<QKeySequence>& shortcuts = {});
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void UpdateTitle();
    void UpdateRecentFiles();
    void UpdateLockKeys();
    void OpenDropped(const QStringList& paths);
    void ShowFindDialog(bool bReplace);

    CVetraView* m_pView;
    CRecentFileList m_recent;
    CVetraDoc* m_pDoc;
    CUserPrompts m_prompts;
    QPointer<CFindReplaceDlg> m_pFindDlg;

    QToolBar* m_pToolBar = nullptr;
    QLabel* m_pCaps = nullptr;
    QLabel* m_pNum = nullptr;
    QLabel* m_pScroll = nullptr;

    QAction* m_pNew = nullptr;
    QAction* m_pOpen = nullptr;
    QAction* m_pSave = nullptr;
    QAction* m_pSaveAs = nullptr;
    QAction* m_pSend = nullptr;
    QAction* m_pExit = nullptr;
    QAction* m_pUndo = nullptr;
    QAction* m_pCut = nullptr;
    QAction* m_pCopy = nullptr;
    QAction* m_pPaste = nullptr;
    QAction* m_pSelectAll = nullptr;
    QAction* m_pFind = nullptr;
    QAction* m_pFindNext = nullptr;
    QAction* m_pReplace = nullptr;
    QAction* m_pViewToolbar = nullptr;
    QAction* m_pViewStatusBar = nullptr;
    QAction* m_pAbout = nullptr;
    QAction* m_pPrint = nullptr;
    QAction* m_pRecentNone = nullptr;
    std::array<QAction*, CRecentFileList::kSize> m_recentActions{};
};
