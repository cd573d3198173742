/*
 * Builds the main window around the single CVetraView and wires its commands. The constructor
 * makes the view first and the CVetraDoc over it second, and only then the actions, menus, toolbar
 * and status bar, because the action connections need both objects to exist. File commands go to
 * the document, and edit commands go to the view or to the frame's find handlers. The frame
 * listens back for changes to the title, the recent list, the text, the selection, undo, the find
 * state and the clipboard, and refreshes the caption, the File menu entries and which edit
 * commands are enabled. Closing the window and dropping files both pass through the document, so
 * unsaved changes are asked about first.
 */
#include "MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "AboutDlg.h"
#include "FindReplaceDlg.h"
#include "LockKeys.h"
#include "ToolbarIcons.h"
#include "VetraDoc.h"

namespace {

// How often the lock-key indicators are brought up to date.
constexpr int kLockKeyPollMs = 250;

}  // namespace

CMainFrame::CMainFrame(int nPort, const std::function<CUserPrompts(QWidget*)>& makePrompts,
                       QWidget* parent)
    : QMainWindow(parent), m_prompts(makePrompts(this)) {
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    // The view receives only the Message prompt and the port, while the document below takes its
    // own copy of the whole prompt set.
    m_pView = new CVetraView(m_prompts.Message, nPort, this);
    setCentralWidget(m_pView);
    // The document holds a pointer to m_recent, so the list the frame shows in UpdateRecentFiles
    // is the same one the document adds to and removes from.
    m_pDoc = new CVetraDoc(m_pView, &m_recent, m_prompts, this);

    // CreateActions must run first: the menu and toolbar builders add the action pointers it fills
    // in, and CreateToolBar connects the View toggles it creates.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();

    connect(m_pDoc, &CVetraDoc::TitleChanged, this, &CMainFrame::UpdateTitle);
    connect(m_pDoc, &CVetraDoc::RecentFilesChanged, this, &CMainFrame::UpdateRecentFiles);
    connect(m_pView, &CVetraView::FilesDropped, this, &CMainFrame::OpenDropped);
    // Text, selection, undo, find-state and clipboard changes each alter one of the inputs
    // UpdateEditActions reads, so all of them lead to it.
    connect(m_pView, &QPlainTextEdit::textChanged, this, &CMainFrame::UpdateEditActions);
    connect(m_pView, &QPlainTextEdit::selectionChanged, this, &CMainFrame::UpdateEditActions);
    connect(m_pView, &QPlainTextEdit::undoAvailable, this, &CMainFrame::UpdateEditActions);
    connect(m_pView, &CVetraView::FindStateChanged, this, &CMainFrame::UpdateEditActions);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &CMainFrame::UpdateEditActions);
    // No signal has fired yet, so these three calls set the first caption, recent entries and
    // enabled states by hand.
    UpdateTitle();
    UpdateRecentFiles();
    UpdateEditActions();
    resize(640, 480);
}

CMainFrame::~CMainFrame() = default;

// Each action is parented to the frame, which owns it. The shortcut list defaults to empty, so
// actions such as Save As have no key binding.
QAction* CMainFrame::MakeAction(const QString& text, const QString& statusTip,
                                const QList<QKeySequence>& shortcuts) {
    auto* action = new QAction(text, this);
    action->setStatusTip(statusTip);
    action->setShortcuts(shortcuts);
    return action;
}

void CMainFrame::CreateActions() {
    // The text after the tab only fills the menu's shortcut column; the key that actually triggers
    // the action comes from the QKeySequence list.
    m_pNew = MakeAction(QStringLiteral("&New\tCtrl+N"), QStringLiteral("Create a new document"),
                        {QKeySequence(Qt::CTRL | Qt::Key_N)});
    m_pOpen =
        MakeAction(QStringLiteral("&Open...\tCtrl+O"), QStringLiteral("Open an existing document"),
                   {QKeySequence(Qt::CTRL | Qt::Key_O)});
    m_pSave =
        MakeAction(QStringLiteral("&Save\tCtrl+S"), QStringLiteral("Save the active document"),
                   {QKeySequence(Qt::CTRL | Qt::Key_S)});
    m_pSaveAs = MakeAction(QStringLiteral("Save &As..."),
                           QStringLiteral("Save the active document with a new name"));
    m_pSend = MakeAction(QStringLiteral("Sen&d..."),
                         QStringLiteral("Send the active document through electronic mail"));
    m_pExit = MakeAction(QStringLiteral("E&xit"),
                         QStringLiteral("Quit the application; prompts to save documents"));
    connect(m_pNew, &QAction::triggered, m_pDoc, &CVetraDoc::OnFileNew);
    connect(m_pOpen, &QAction::triggered, m_pDoc, &CVetraDoc::OnFileOpen);
    connect(m_pSave, &QAction::triggered, m_pDoc, &CVetraDoc::OnFileSave);
    connect(m_pSaveAs, &QAction::triggered, m_pDoc, &CVetraDoc::OnFileSaveAs);
    connect(m_pSend, &QAction::triggered, m_pDoc, &CVetraDoc::OnFileSendMail);
    connect(m_pExit, &QAction::triggered, this, &QWidget::close);
    // Lambda i captures its slot index rather than a path, so at trigger time it opens whichever
    // file is then at position i in m_recent.
    for (int i = 0; i < CRecentFileList::kSize; ++i) {
        m_recentActions[i] = MakeAction(QString(), QStringLiteral("Open this document"));
        connect(m_recentActions[i], &QAction::triggered, this,
                [this, i] { m_pDoc->OnOpenRecentFile(i); });
    }

    // Undo answers to both Ctrl+Z and Alt+Backspace, though only the first is shown in the menu
    // text; Cut, Copy and Paste also have Shift or Ctrl with Delete or Insert as second keys.
    m_pUndo =
        MakeAction(QStringLiteral("&Undo\tCtrl+Z"), QStringLiteral("Undo the last action"),
                   {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    m_pCut =
        MakeAction(QStringLiteral("Cu&t\tCtrl+X"),
                   QStringLiteral("Cut the selection and put it on the Clipboard"),
                   {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    m_pCopy =
        MakeAction(QStringLiteral("&Copy\tCtrl+C"),
                   QStringLiteral("Copy the selection and put it on the Clipboard"),
                   {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    m_pPaste =
        MakeAction(QStringLiteral("&Paste\tCtrl+V"), QStringLiteral("Insert Clipboard contents"),
                   {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    m_pSelectAll = MakeAction(QStringLiteral("Select A&ll\tCtrl+A"),
                              QStringLiteral("Select the entire document"),
                              {QKeySequence(Qt::CTRL | Qt::Key_A)});
    m_pFind =
        MakeAction(QStringLiteral("&Find...\tCtrl+F"), QStringLiteral("Find the specified text"),
                   {QKeySequence(Qt::CTRL | Qt::Key_F)});
    m_pFindNext = MakeAction(QStringLiteral("F&ind Next\tF3"),
                             QStringLiteral("Repeat the last search"), {QKeySequence(Qt::Key_F3)});
    m_pReplace = MakeAction(QStringLiteral("R&eplace\tCtrl+H"),
                            QStringLiteral("Replace specific text with different text"),
                            {QKeySequence(Qt::CTRL | Qt::Key_H)});
    // The plain edit commands go straight to QPlainTextEdit slots. Find, Find Next and Replace go
    // through the frame, because they need the dialog or the view's stored search.
    connect(m_pUndo, &QAction::triggered, m_pView, &QPlainTextEdit::undo);
    connect(m_pCut, &QAction::triggered, m_pView, &QPlainTextEdit::cut);
    connect(m_pCopy, &QAction::triggered, m_pView, &QPlainTextEdit::copy);
    connect(m_pPaste, &QAction::triggered, m_pView, &QPlainTextEdit::paste);
    connect(m_pSelectAll, &QAction::triggered, m_pView, &QPlainTextEdit::selectAll);
    connect(m_pFind, &QAction::triggered, this, &CMainFrame::OnEditFind);
    connect(m_pFindNext, &QAction::triggered, this, &CMainFrame::OnEditRepeat);
    connect(m_pReplace, &QAction::triggered, this, &CMainFrame::OnEditReplace);

    // The window has a single pane: next and previous pane both come back to the list.
    QAction* nextPane =
        MakeAction(QStringLiteral("Next Pane"), QStringLiteral("Switch to the next window pane"),
                   {QKeySequence(Qt::Key_F6)});
    QAction* prevPane = MakeAction(QStringLiteral("Previous Pane"),
                                   QStringLiteral("Switch back to the previous window pane"),
                                   {QKeySequence(Qt::SHIFT | Qt::Key_F6)});
    // These actions are in no menu or toolbar, so they are added to the frame itself; otherwise
    // their F6 and Shift+F6 shortcuts would never fire.
    for (QAction* pane : {nextPane, prevPane}) {
        connect(pane, &QAction::triggered, m_pView, [this] { m_pView->setFocus(); });
        addAction(pane);
    }

    m_pViewToolbar =
        MakeAction(QStringLiteral("&Toolbar"), QStringLiteral("Show or hide the toolbar"));
    m_pViewStatusBar =
        MakeAction(QStringLiteral("&Status Bar"), QStringLiteral("Show or hide the status bar"));
    // Both toggles start ticked to match the toolbar and status bar being shown at start-up. Their
    // toggled signals are wired in CreateToolBar.
    for (QAction* toggle : {m_pViewToolbar, m_pViewStatusBar}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }

    m_pAbout = MakeAction(QStringLiteral("&About Vetra..."),
                          QStringLiteral("Display program information, version number and "
                                         "copyright"));
    connect(m_pAbout, &QAction::triggered, this, &CMainFrame::OnAppAbout);

    // Print sits on the toolbar but has no handler, so it stays disabled.
    m_pPrint = MakeAction(QStringLiteral("&Print..."), QStringLiteral("Print the active document"));
    m_pPrint->setEnabled(false);

    // Only the eight actions placed on the toolbar get a drawn icon and a short tooltip; the other
    // actions keep just their menu text.
    const auto onToolbar = [](QAction* action, EToolbarIcon icon, const char* tip) {
        action->setIcon(ToolbarIcon(icon));
        action->setToolTip(QString::fromLatin1(tip));
    };
    onToolbar(m_pNew, EToolbarIcon::New, "New");
    onToolbar(m_pOpen, EToolbarIcon::Open, "Open");
    onToolbar(m_pSave, EToolbarIcon::Save, "Save");
    onToolbar(m_pCut, EToolbarIcon::Cut, "Cut");
    onToolbar(m_pCopy, EToolbarIcon::Copy, "Copy");
    onToolbar(m_pPaste, EToolbarIcon::Paste, "Paste");
    onToolbar(m_pPrint, EToolbarIcon::Print, "Print");
    onToolbar(m_pAbout, EToolbarIcon::About, "About");
}

void CMainFrame::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({m_pNew, m_pOpen, m_pSave, m_pSaveAs});
    file->addSeparator();
    file->addAction(m_pSend);
    file->addSeparator();
    // Stands in for the recent-file list while it is empty.
    m_pRecentNone = file->addAction(QStringLiteral("Recent File"));
    m_pRecentNone->setEnabled(false);
    // All kSize recent actions are added now. UpdateRecentFiles later only relabels them and shows
    // or hides them, so their places in the menu never change.
    for (QAction* recent : m_recentActions) file->addAction(recent);
    file->addSeparator();
    file->addAction(m_pExit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(m_pUndo);
    edit->addSeparator();
    edit->addActions({m_pCut, m_pCopy, m_pPaste});
    edit->addSeparator();
    edit->addActions({m_pSelectAll, m_pFind, m_pFindNext, m_pReplace});

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addActions({m_pViewToolbar, m_pViewStatusBar});

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(m_pAbout);
}

void CMainFrame::CreateToolBar() {
    m_pToolBar = new QToolBar(QStringLiteral("Standard"), this);
    // QMainWindow's saveState and restoreState identify toolbars by object name.
    m_pToolBar->setObjectName(QStringLiteral("Standard"));
    m_pToolBar->setMovable(true);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->addActions({m_pNew, m_pOpen, m_pSave});
    m_pToolBar->addSeparator();
    m_pToolBar->addActions({m_pCut, m_pCopy, m_pPaste});
    m_pToolBar->addSeparator();
    m_pToolBar->addActions({m_pPrint, m_pAbout});
    // The toolbar starts at the top but may be moved to any edge or floated.
    addToolBar(Qt::TopToolBarArea, m_pToolBar);

    connect(m_pViewToolbar, &QAction::toggled, m_pToolBar, &QToolBar::setVisible);
    // A toolbar closed from its own context menu unticks View > Toolbar.
    connect(m_pToolBar, &QToolBar::visibilityChanged, this, [this](bool bVisible) {
        // The isVisible() check keeps the tick when the toolbar hides only because the whole
        // window is hidden, such as before the first show or while closing; without it, the menu
        // would show the toolbar as off.
        if (isVisible()) m_pViewToolbar->setChecked(bVisible);
    });
    // The status bar has no signal of its own for being hidden, so only the menu drives it.
    connect(m_pViewStatusBar, &QAction::toggled, this,
            [this](bool bShow) { statusBar()->setVisible(bShow); });
}

void CMainFrame::CreateStatusBar() {
    // statusBar() creates the bar on its first call.
    QStatusBar* bar = statusBar();
    // Menu and toolbar prompts replace "Ready" while the pointer is over them.
    bar->addWidget(new QLabel(QStringLiteral("Ready"), bar), 1);
    // Permanent widgets sit at the right and are not covered by temporary status messages; the
    // stretch of 1 on "Ready" pushes them there.
    const auto makeIndicator = [bar](const char* name) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        // Every indicator is as wide as "SCRL", the longest text, plus 8 pixels, so a label does
        // not change size when its text appears or is cleared.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        bar->addPermanentWidget(label);
        return label;
    };
    m_pCaps = makeIndicator("CapsLock");
    m_pNum = makeIndicator("NumLock");
    m_pScroll = makeIndicator("ScrollLock");
    // The indicators are filled once at once, so they are right before the first timer tick 250 ms
    // later.
    UpdateLockKeys();
    // The timer is a child of the frame and runs for the window's whole life; no windowing-system
    // event is used for lock keys.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &CMainFrame::UpdateLockKeys);
    poll->start(kLockKeyPollMs);
}

// A key that is off clears its label's text, which leaves an empty sunken panel rather than
// removing the widget.
void CMainFrame::UpdateLockKeys() {
    const CLockKeys keys = QueryLockKeys();
    m_pCaps->setText(keys.bCaps ? QStringLiteral("CAP") : QString());
    m_pNum->setText(keys.bNum ? QStringLiteral("NUM") : QString());
    m_pScroll->setText(keys.bScroll ? QStringLiteral("SCRL") : QString());
}

void CMainFrame::UpdateTitle() {
    // For example, "report.tst - Vetra", or "Untitled - Vetra" when there is no path.
    setWindowTitle(QStringLiteral("%1 - Vetra").arg(m_pDoc->GetTitle()));
}

void CMainFrame::UpdateRecentFiles() {
    const QStringList& files = m_recent.Files();
    // The disabled "Recent File" placeholder is visible only while the list is empty, and each
    // entry only while it has a file at its index.
    m_pRecentNone->setVisible(files.isEmpty());
    for (int i = 0; i < CRecentFileList::kSize; ++i) {
        QAction* action = m_recentActions[i];
        action->setVisible(i < files.size());
        if (i < files.size()) {
            QString shown = QDir::toNativeSeparators(files.at(i));
            // An ampersand is doubled so Qt shows it instead of taking it as a mnemonic. For
            // example, /data/R&D.tst at index 0 becomes "&1 /data/R&&D.tst", which is shown as "1
            // /data/R&D.tst" with 1 as the access key.
            shown.replace(u'&', QStringLiteral("&&"));
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        }
    }
}

// Each command is enabled from the current state rather than tracked step by step, so calling this
// at any time is harmless.
void CMainFrame::UpdateEditActions() {
    const bool bText = !m_pView->document()->isEmpty();
    const bool bSelection = m_pView->textCursor().hasSelection();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    m_pUndo->setEnabled(m_pView->document()->isUndoAvailable());
    m_pCut->setEnabled(bSelection);
    m_pCopy->setEnabled(bSelection);
    // The clipboard may return no MIME data at all, hence the null check before hasText.
    m_pPaste->setEnabled(clip != nullptr && clip->hasText());
    m_pSelectAll->setEnabled(bText);
    m_pFind->setEnabled(bText);
    m_pReplace->setEnabled(bText);
    // Find Next needs text and a search string left in the view's m_find by an earlier search. A
    // disabled action also ignores its F3 shortcut.
    m_pFindNext->setEnabled(bText && !m_pView->m_find.strFind.isEmpty());
}

void CMainFrame::OnAppAbout() {
    // The About box is modal and lives only for the duration of exec.
    CAboutDlg dialog(this);
    dialog.exec();
}

void CMainFrame::ShowFindDialog(bool bReplace) {
    if (m_pFindDlg && m_pFindDlg->IsReplace() != bReplace) m_pFindDlg->close();
    if (!m_pFindDlg) {
        m_pFindDlg = new CFindReplaceDlg(m_pView, bReplace, this);
        // With WA_DeleteOnClose the dialog deletes itself once closed, and the QPointer then reads
        // null, so a later call builds a new one.
        m_pFindDlg->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_pFindDlg->Prime();
    m_pFindDlg->show();
    // raise and activateWindow bring a dialog that was already open to the front and give it the
    // focus.
    m_pFindDlg->raise();
    m_pFindDlg->activateWindow();
}

void CMainFrame::OnEditFind() {
    ShowFindDialog(false);
}

void CMainFrame::OnEditReplace() {
    ShowFindDialog(true);
}

void CMainFrame::OnEditRepeat() {
    // The view's stored m_find is used as is, so the repeat uses the same text and options as the
    // last search.
    m_pView->FindText(m_pView->m_find);
}

void CMainFrame::OpenDropped(const QStringList& paths) {
    // One document at a time: the first dropped file is opened.
    if (paths.isEmpty()) return;
    // The frame is brought forward first because OpenDocumentFile may ask about unsaved changes
    // before opening.
    activateWindow();
    // If the person cancels the save question, OpenDocumentFile returns without opening and the
    // current text stays.
    m_pDoc->OpenDocumentFile(paths.constFirst());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The window closes only when SaveModified reports true, meaning No was chosen or the save
    // succeeded. Cancel, or a save that fails or is cancelled, keeps the window open.
    if (m_pDoc->SaveModified())
        event->accept();
    else
        event->ignore();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags from which DroppedFiles gets at least one path are accepted; others show no drop
    // cursor and never reach dropEvent.
    if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

// Drops that land on the frame's own area come here, while the view reports drops on itself
// through FilesDropped; both paths end in OpenDropped.
void CMainFrame::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedFiles(event->mimeData());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    OpenDropped(paths);
}
