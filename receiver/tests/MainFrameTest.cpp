// The main window as a person meets it: menus, accelerators, toolbar, status bar, the enabled
// state of the edit commands, the caption, closing, dropped files and the about box.
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "AboutDlg.h"
#include "FakePrompts.h"
#include "MainFrame.h"
#include "TstFile.h"
#include "VetraDoc.h"
#include "VetraView.h"

namespace {

// Matches the top-level title exactly, the & mnemonic included, and returns nullptr when no menu
// has that title.
QMenu* Menu(QMainWindow& frame, const QString& title) {
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == title) return action->menu();
    return nullptr;
}

// Menu items by text, "-" for a separator, hidden items left out.
QStringList Items(QMenu* menu) {
    QStringList items;
    // Separators are listed whatever their visibility. Only ordinary items are filtered by
    // isVisible.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            items << QStringLiteral("-");
        else if (action->isVisible())
            items << action->text();
    }
    return items;
}

QAction* Item(QMenu* menu, const QString& text) {
    // The text must match in full, including the tab and the shortcut text, as in "&Copy\tCtrl+C".
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

}  // namespace

// Each test builds a new frame on an empty new document with fresh fake prompts. m_dir is one
// temporary folder that lasts as long as the test object, so files the tests save or drop all go
// there.
class CMainFrameTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void Menus_data();
    void Menus();
    void Accelerators_data();
    void Accelerators();
    void ToolBar();
    void StatusBar();
    void EditCommandsFollowTheText();
    void ViewMenuHidesBars();
    void CaptionFollowsDocument();
    void CloseAsksBeforeDroppingEdits();
    void DroppedFileIsOpened();
    void AboutBox();

  private:
    QAction* EditItem(const char* text) {
        return Item(Menu(*m_pFrame, QStringLiteral("&Edit")), QString::fromLatin1(text));
    }

    // The factory in init captures this, so the prompts it makes answer from the current m_prompts
    // and record into it.
    CFakePrompts m_prompts;
    std::unique_ptr<CMainFrame> m_pFrame;
    QTemporaryDir m_dir;
};

void CMainFrameTest::initTestCase() {
    // These names decide where QSettings keeps its values, so the QSettings().clear() in init
    // touches only this test's settings.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VetraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("MainFrameTest"));
}

void CMainFrameTest::init() {
    // Cleared so that a file saved by an earlier test does not appear in the recent list, where
    // Menus expects only the "Recent File" entry.
    QSettings().clear();
    m_prompts = CFakePrompts();
    // The second argument builds the frame's prompts for a given widget. Here it hands back fakes,
    // so no dialog waits for a person.
    m_pFrame = std::make_unique<CMainFrame>(0, [this](QWidget*) { return m_prompts.Make(); });
    // Starting from a new document gives the empty text and the "Untitled" caption that the tests
    // expect.
    m_pFrame->GetDoc()->OnNewDocument();
    m_pFrame->show();
    // The window must be shown before visibility, focus and key clicks mean anything.
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
}

void CMainFrameTest::cleanup() {
    // The frame is destroyed after every test, so the next init builds a new one on cleared
    // settings.
    m_pFrame.reset();
}

void CMainFrameTest::Menus_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");

    // "Recent File" is the entry shown while no file is remembered. CaptionFollowsDocument checks
    // that it goes once a file is saved.
    QTest::newRow("File") << "&File"
                          << QStringList{"&New\tCtrl+N",
                                         "&Open...\tCtrl+O",
                                         "&Save\tCtrl+S",
                                         "Save &As...",
                                         "-",
                                         "Sen&d...",
                                         "-",
                                         "Recent File",
                                         "-",
                                         "E&xit"};
    QTest::newRow("Edit") << "&Edit" << QStringList{"&Undo\tCtrl+Z",       "-",
                                                    "Cu&t\tCtrl+X",        "&Copy\tCtrl+C",
                                                    "&Paste\tCtrl+V",      "-",
                                                    "Select A&ll\tCtrl+A", "&Find...\tCtrl+F",
                                                    "F&ind Next\tF3",      "R&eplace\tCtrl+H"};
    QTest::newRow("View") << "&View" << QStringList{"&Toolbar", "&Status Bar"};
    QTest::newRow("Help") << "&Help" << QStringList{"&About Vetra..."};
}

void CMainFrameTest::Menus() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QMenu* pMenu = Menu(*m_pFrame, menu);
    QVERIFY(pMenu != nullptr);
    QCOMPARE(Items(pMenu), items);
}

void CMainFrameTest::Accelerators_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<QKeySequence>>("keys");

    using K = QKeySequence;
    // The shortcuts are compared as an ordered list: first the key shown in the item's text, then
    // any alternates.
    QTest::newRow("New") << "&File"
                         << "&New\tCtrl+N" << QList<K>{K("Ctrl+N")};
    QTest::newRow("Open") << "&File"
                          << "&Open...\tCtrl+O" << QList<K>{K("Ctrl+O")};
    QTest::newRow("Save") << "&File"
                          << "&Save\tCtrl+S" << QList<K>{K("Ctrl+S")};
    QTest::newRow("Undo") << "&Edit"
                          << "&Undo\tCtrl+Z" << QList<K>{K("Ctrl+Z"), K("Alt+Backspace")};
    QTest::newRow("Cut") << "&Edit"
                         << "Cu&t\tCtrl+X" << QList<K>{K("Ctrl+X"), K("Shift+Del")};
    QTest::newRow("Copy") << "&Edit"
                          << "&Copy\tCtrl+C" << QList<K>{K("Ctrl+C"), K("Ctrl+Ins")};
    QTest::newRow("Paste") << "&Edit"
                           << "&Paste\tCtrl+V" << QList<K>{K("Ctrl+V"), K("Shift+Ins")};
    QTest::newRow("Select All") << "&Edit"
                                << "Select A&ll\tCtrl+A" << QList<K>{K("Ctrl+A")};
    QTest::newRow("Find") << "&Edit"
                          << "&Find...\tCtrl+F" << QList<K>{K("Ctrl+F")};
    QTest::newRow("Find Next") << "&Edit"
                               << "F&ind Next\tF3" << QList<K>{K("F3")};
    QTest::newRow("Replace") << "&Edit"
                             << "R&eplace\tCtrl+H" << QList<K>{K("Ctrl+H")};
}

void CMainFrameTest::Accelerators() {
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QList<QKeySequence>, keys);
    QAction* action = Item(Menu(*m_pFrame, menu), item);
    QVERIFY(action != nullptr);
    QCOMPARE(action->shortcuts(), keys);
}

void CMainFrameTest::ToolBar() {
    QToolBar* bar = m_pFrame->GetToolBar();
    QStringList tips;
    for (QAction* action : bar->actions()) {
        // Separators are recorded as "-", and every other action must carry an icon.
        tips << (action->isSeparator() ? QStringLiteral("-") : action->toolTip());
        if (!action->isSeparator())
            QVERIFY2(!action->icon().isNull(), qPrintable(action->toolTip()));
    }
    QCOMPARE(tips, (QStringList{"New", "Open", "Save", "-", "Cut", "Copy", "Paste", "-", "Print",
                                "About"}));
    for (QAction* action : bar->actions()) {
        const QString tip = action->toolTip();
        // Only these four must be enabled and Print must be disabled. Cut, Copy and Paste are left
        // unchecked here because their state follows the text.
        if (tip == "New" || tip == "Open" || tip == "Save" || tip == "About")
            QVERIFY2(action->isEnabled(), qPrintable(tip));
        if (tip == "Print") QVERIFY(!action->isEnabled());
    }
    // The toolbar may dock on any side and be dragged.
    QCOMPARE(bar->allowedAreas(), Qt::AllToolBarAreas);
    QVERIFY(bar->isMovable());
}

void CMainFrameTest::StatusBar() {
    QStatusBar* bar = m_pFrame->statusBar();
    // Labels are searched anywhere under the status bar. "Ready" must be among their texts, and
    // the three key indicators are looked up by object name.
    const QList<QLabel*> labels = bar->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* label : labels) texts << label->text();
    QVERIFY2(texts.contains(QStringLiteral("Ready")), qPrintable(texts.join(',')));
    for (const char* name : {"CapsLock", "NumLock", "ScrollLock"})
        QVERIFY2(bar->findChild<QLabel*>(QString::fromLatin1(name)) != nullptr, name);

    // Fly-by help: a command's prompt shows while the pointer is on it.
    EditItem("&Copy\tCtrl+C")->showStatusText(m_pFrame.get());
    QCOMPARE(bar->currentMessage(),
             QStringLiteral("Copy the selection and put it on the Clipboard"));
}

void CMainFrameTest::EditCommandsFollowTheText() {
    CVetraView* view = m_pFrame->GetView();
    // On an empty document, none of these commands has anything to act on.
    for (const char* item : {"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "Select A&ll\tCtrl+A",
                             "&Find...\tCtrl+F", "F&ind Next\tF3", "R&eplace\tCtrl+H"})
        QVERIFY2(!EditItem(item)->isEnabled(), item);

    // Once there is text, Select All, Find and Replace are enabled. Cut stays disabled with
    // nothing selected, and Find Next stays disabled until something has been searched for.
    view->AppendLine(QStringLiteral("1 2.00 0 0 0.00 0.0 100 0 0"));
    for (const char* item : {"Select A&ll\tCtrl+A", "&Find...\tCtrl+F", "R&eplace\tCtrl+H"})
        QVERIFY2(EditItem(item)->isEnabled(), item);
    QVERIFY(!EditItem("Cu&t\tCtrl+X")->isEnabled());
    QVERIFY(!EditItem("F&ind Next\tF3")->isEnabled());

    // Select All makes a selection, which enables Cut and Copy.
    EditItem("Select A&ll\tCtrl+A")->trigger();
    QVERIFY(EditItem("Cu&t\tCtrl+X")->isEnabled());
    QVERIFY(EditItem("&Copy\tCtrl+C")->isEnabled());

    // Once something was searched for, F3 repeats it.
    view->m_find.strFind = QStringLiteral("100");
    view->FindText(view->m_find);
    QVERIFY(EditItem("F&ind Next\tF3")->isEnabled());
    // From the start of the text, F3 must find and select "100" again.
    view->moveCursor(QTextCursor::Start);
    QTest::keyClick(view, Qt::Key_F3);
    QCOMPARE(view->textCursor().selectedText(), QStringLiteral("100"));
}

void CMainFrameTest::ViewMenuHidesBars() {
    QMenu* view = Menu(*m_pFrame, QStringLiteral("&View"));
    QAction* toolbar = Item(view, QStringLiteral("&Toolbar"));
    QAction* status = Item(view, QStringLiteral("&Status Bar"));
    // Both bars start visible, so both items start checked.
    QVERIFY(toolbar->isChecked() && status->isChecked());

    // Each trigger toggles both the bar's visibility and the item's check mark.
    toolbar->trigger();
    status->trigger();
    QVERIFY(!m_pFrame->GetToolBar()->isVisible());
    QVERIFY(!m_pFrame->statusBar()->isVisible());
    QVERIFY(!toolbar->isChecked() && !status->isChecked());

    // Showing the toolbar again leaves the status bar hidden.
    toolbar->trigger();
    QVERIFY(m_pFrame->GetToolBar()->isVisible());
    QVERIFY(toolbar->isChecked());
}

void CMainFrameTest::CaptionFollowsDocument() {
    QCOMPARE(m_pFrame->windowTitle(), QStringLiteral("Untitled - Vetra"));
    // savePath answers the Save As dialog. OnFileSaveAs returns true once the file is written.
    m_prompts.savePath = m_dir.filePath(QStringLiteral("harbour.tst"));
    QVERIFY(m_pFrame->GetDoc()->OnFileSaveAs());
    QCOMPARE(m_pFrame->windowTitle(), QStringLiteral("harbour.tst - Vetra"));

    // The saved file is offered in the File menu.
    QMenu* file = Menu(*m_pFrame, QStringLiteral("&File"));
    // After the save, the placeholder gives way to the full path numbered "&1 ".
    QVERIFY(!Items(file).contains(QStringLiteral("Recent File")));
    QVERIFY(Items(file).contains(QStringLiteral("&1 ") + m_prompts.savePath));
}

void CMainFrameTest::CloseAsksBeforeDroppingEdits() {
    m_pFrame->GetView()->setFocus();
    // Typing modifies the document, so closing must ask first.
    QTest::keyClicks(m_pFrame->GetView(), "survey note");
    // The first close gets Cancel and keeps the window open. The second gets No and closes without
    // saving, which makes exactly two questions.
    m_prompts.answers = {QMessageBox::Cancel, QMessageBox::No};
    QVERIFY(!m_pFrame->close());
    QVERIFY(m_pFrame->isVisible());
    QVERIFY(m_pFrame->close());
    QCOMPARE(m_prompts.questions.size(), 2);
}

void CMainFrameTest::DroppedFileIsOpened() {
    const QString path = m_dir.filePath(QStringLiteral("dropped.tst"));
    QString error;
    // The file is written with the same writer the document uses, holding one line ended by CR LF.
    QVERIFY(WriteTstFile(path, QStringLiteral("1 2.00 0 0 0.00 0.0 100 0 0\r\n"), error));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    CVetraView* view = m_pFrame->GetView();
    // The drop only follows if the drag enter is accepted. Both events go to the viewport, where a
    // scroll area receives them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);

    // The dropped file's text replaces the window text, and the caption takes the file's name.
    QCOMPARE(view->GetWindowText(), QStringLiteral("1 2.00 0 0 0.00 0.0 100 0 0\r\n"));
    QCOMPARE(m_pFrame->windowTitle(), QStringLiteral("dropped.tst - Vetra"));
}

void CMainFrameTest::AboutBox() {
    CAboutDlg about(m_pFrame.get());
    QCOMPARE(about.windowTitle(), QStringLiteral("About Vetra"));
    bool bVersion = false;
    bool bIcon = false;
    // Every label is searched: one must show the version text and one must show a pixmap.
    for (QLabel* label : about.findChildren<QLabel*>()) {
        bVersion = bVersion || label->text() == QStringLiteral("Vetra, Version 1.0");
        bIcon = bIcon || !label->pixmap().isNull();
    }
    QVERIFY(bVersion);
    QVERIFY(bIcon);
    auto* buttons = about.findChild<QDialogButtonBox*>();
    QVERIFY(buttons != nullptr);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok);
    // A zero-time single shot runs once exec has started its event loop. Clicking OK then makes
    // exec return Accepted instead of waiting.
    QTimer::singleShot(0, &about, [&] { buttons->button(QDialogButtonBox::Ok)->click(); });
    QCOMPARE(about.exec(), int(QDialog::Accepted));
}

QTEST_MAIN(CMainFrameTest)
#include "MainFrameTest.moc"
