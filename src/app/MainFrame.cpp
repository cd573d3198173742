/*
 * Builds and runs the main window. It makes one QAction per command-table row, and the menus, both
 * toolbars and the command states all come from those actions. It then adds three status panes,
 * two depth panes in a vertical splitter under a notice banner, and the plan, status and readout
 * docks. Every command, whether from a menu, toolbar, shortcut or a pane's double click, goes
 * through RunCommand, which hands the document, this frame and the active pane's state to
 * ExecuteCommand and then requeries every action. One QSettings profile carries the layout, line
 * plan and limits, recent files, depth range, toolbar size and checksum choice between runs.
 */
#include "MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "AboutDlg.h"
#include "MenuLayout.h"
#include "NoticeBar.h"
#include "PelmView.h"
#include "PlanView.h"
#include "QtUserInterface.h"
#include "ReadoutDock.h"
#include "StatusPanel.h"
#include "ToolbarIcons.h"
#include "dialogs/DepthRangeDlg.h"
#include "document/PelmDoc.h"
#include "lines/SurveyLines.h"
#include "report/ReportCommand.h"
#include "shell/CommandIds.h"
#include "system/UserInterface.h"

namespace pelm {

// Each call builds a fresh QSettings over the same organization and application keys, so every
// reader and writer in this file shares one store; callers hold it only for one read or write.
QSettings Profile() {
    return QSettings(QStringLiteral("BRAXOLD"), QStringLiteral("Pelmlog"));
}

namespace {

// The sizing text of each status pane, left to right.
const std::pair<int, const char*> kPanes[] = {
    {kPaneCounts, "99999 Depths 99999 Positions"},
    {kPaneDepth, "the current depth shown in window"},
    {kPanePosition, "This is the Window where position data is displayed"},
};

// The idle text of the status bar's message area, put back whenever a message clears.
const QString kReady = QStringLiteral("Ready");
// Appended after the file name in the window title by SetPathName.
const QString kTitle = QStringLiteral("Depthlark");
// The length of the recent-file list; ShowRecentFiles indexes a two-entry array of MRU command ids
// with it, so the two must agree.
constexpr int kRecentFileMax = 2;

// The suggested name is encoded in the local 8-bit encoding, matching the fromLocal8Bit decoding
// of the paths that OnFileOpen and OnFileSaveAs get back.
FileChoice SettingsChoice(const QString& suggested) {
    // The filter's name keeps the logger's own spelling; the pattern follows it for the dialog.
    return {"", " Depthlark Settings {*.dlt)  (*.dlt)", "dlt",
            suggested.toLocal8Bit().toStdString()};
}

}  // namespace

CMainFrame::CMainFrame(CPelmDoc& doc, UserInterface& ui, QWidget* parent)
    : QMainWindow(parent), m_doc(doc), m_ui(ui), m_logic(*this) {
    setWindowIcon(ProgramIcon());
    SetPathName({});
    QSettings profile = Profile();
    // Reads File1 and File2; an empty or missing key is skipped, so a gap leaves no blank entry.
    for (int i = 1; i <= kRecentFileMax; ++i) {
        const QString file =
            profile.value(QStringLiteral("Recent File List/File%1").arg(i)).toString();
        if (!file.isEmpty()) m_recentFiles << file;
    }
    // Actions come first, because menus, toolbars and UpdateCommandStates find each one by id
    // through Action, which gives null for an id not yet made.
    CreateActions();
    CreateMenus();
    m_mainToolBar = CreateToolBar(QStringLiteral("Main"), MainToolBarButtons());
    addToolBar(Qt::RightToolBarArea, m_mainToolBar);
    m_viewToolBar = CreateToolBar(QStringLiteral("View"), ViewToolBarButtons());
    addToolBar(Qt::TopToolBarArea, m_viewToolBar);
    // CreateViewMenu needs the plan dock from CreateClient and the dock from CreateReadoutDock.
    // CreateChecksumAction searches the menu bar for the Device menu that CreateMenus built.
    CreateStatusBar();
    CreateClient();
    CreateReadoutDock();
    CreateViewMenu();
    CreateChecksumAction();
    // Each tick lets the logic work on the document, then refreshes the enabled and checked states
    // so buttons follow what the tick changed.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_logic.OnTimer(&m_doc);
        UpdateCommandStates();
    });
    // Runs once every widget, pane and the timer exist, since the logic reaches the frame through
    // SetTimer and ShowPaneText.
    m_logic.OnCreate();
    // Lines are restored before the final UpdateCommandStates, so the first states already reflect
    // the restored plan.
    RestoreLines();
    UpdateCommandStates();
    // Open with the panes at their first sizes, wide enough for the three status panes.
    adjustSize();
    // Takes the larger of the natural width and the status bar's hint, which includes the panes'
    // minimum widths.
    resize(std::max(width(), statusBar()->sizeHint().width()), height());
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show sets sizes; later shows, such as a restore from minimized, keep what the
    // surveyor has.
    if (m_shown) return;
    m_shown = true;
    // The panes open 600 wide and 100 and 300 pixels high, the plan beside them 320 wide:
    // grow the window by what the splitter lacks.
    resizeDocks({m_planDock}, {320}, Qt::Horizontal);
    // The layout is settled first so the splitter's measured size already reflects the plan dock's
    // 320.
    layout()->activate();
    // For example, a 900-wide window with a 480-wide splitter becomes 900 + 600 - 480 = 1020 wide;
    // the height gains what the two panes and the handle between them lack.
    resize(width() + 600 - m_splitter->width(),
           height() + 400 + m_splitter->handleWidth() - m_splitter->height());
    layout()->activate();
    // Set after the resize, so the panes get exactly 100 and 300 rather than a stretched split.
    m_splitter->setSizes({100, 300});
    // Runs after the defaults, so a saved layout overrides them and only a first start keeps them.
    RestoreLayout();
    // Taken last, after any restored state. A 320-wide plan in a 1280-wide window gives 0.25. The
    // share only becomes nonzero here, which switches on the sharing in resizeEvent and
    // eventFilter.
    m_planShare = m_planDock->width() / static_cast<double>(width());
}

void CMainFrame::RestoreLayout() {
    const QSettings profile = Profile();
    const QByteArray geometry = profile.value(QStringLiteral("Window/Geometry")).toByteArray();
    // An empty value means no layout was ever saved; unreadable data that restoreGeometry rejects
    // is treated the same way.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // The first start on a screen smaller than the panes' first sizes fills the screen, so
        // the live edge of the echogram and every button are on it.
        const QRect available = screen()->availableGeometry();
        if (frameGeometry().width() > available.width() ||
            frameGeometry().height() > available.height()) {
            setGeometry(available);
            setWindowState(windowState() | Qt::WindowMaximized);
        }
        // On this path the dock state and split are not restored, so the sizes from showEvent
        // stand.
        return;
    }
    // Qt matches docks and toolbars by object name here, which is why CreateToolBar and
    // CreateClient set one on each.
    restoreState(profile.value(QStringLiteral("Window/State")).toByteArray());
    // The split once the window has its restored size, which the window system may apply late.
    const QByteArray split = profile.value(QStringLiteral("Window/Splitter")).toByteArray();
    // The timer's context is the splitter, so the queued call is dropped if the splitter is gone
    // by then.
    QTimer::singleShot(0, m_splitter, [this, split] { m_splitter->restoreState(split); });
}

// Called from closeEvent only after the close has been agreed to.
void CMainFrame::SaveLayout() {
    QSettings profile = Profile();
    profile.setValue(QStringLiteral("Window/Geometry"), saveGeometry());
    profile.setValue(QStringLiteral("Window/State"), saveState());
    profile.setValue(QStringLiteral("Window/Splitter"), m_splitter->saveState());
}

void CMainFrame::SaveLines() {
    QSettings profile = Profile();
    // One snapshot, so the autoNext flag, the limits and the active line written together all come
    // from the same moment.
    const DocSnapshot doc = m_doc.Snapshot();
    const LineLimits& limits = doc.lines.limits;
    profile.setValue(QStringLiteral("Lines/Auto Next"), doc.lines.autoNext);
    profile.setValue(QStringLiteral("Lines/On Line Distance"), limits.onLineDistance);
    profile.setValue(QStringLiteral("Lines/Heading Error"), limits.maxHeadingError);
    profile.setValue(QStringLiteral("Lines/Run In"), limits.runIn);
    profile.setValue(QStringLiteral("Lines/Run Out"), limits.runOut);
    profile.setValue(QStringLiteral("Lines/Approach"), limits.approach);
    const LinePlan plan = m_doc.LinePlanCopy();
    // With no lines, the plan key is removed and the next start restores no plan. The stale Active
    // key is harmless, as RestoreLines reads it only after a plan.
    if (plan.lines.empty()) {
        profile.remove(QStringLiteral("Lines/Plan"));
        return;
    }
    // Written as text by FormatLinePlan and read back by ParseLinePlan in RestoreLines.
    profile.setValue(QStringLiteral("Lines/Plan"), QString::fromStdString(FormatLinePlan(plan)));
    profile.setValue(QStringLiteral("Lines/Active"), doc.lines.active);
}

void CMainFrame::RestoreLines() {
    const QSettings profile = Profile();
    // Starts from the default limits; each stored value may replace one.
    LineLimits limits;
    // Keeps the default when the key is missing, is not a number, or is negative. A stored "12.5"
    // is taken; a stored "-5" or "abc" leaves the default.
    const auto read = [&profile](const char* key, double& value) {
        bool ok = false;
        const double kept = profile.value(QLatin1String(key)).toDouble(&ok);
        if (ok && kept >= 0.0) value = kept;
    };
    read("Lines/On Line Distance", limits.onLineDistance);
    read("Lines/Heading Error", limits.maxHeadingError);
    read("Lines/Run In", limits.runIn);
    read("Lines/Run Out", limits.runOut);
    read("Lines/Approach", limits.approach);
    // The limits and the auto-next flag are set even when no plan follows.
    m_doc.SetLineLimits(limits);
    m_doc.SetAutoNextLine(profile.value(QStringLiteral("Lines/Auto Next"), false).toBool());
    const std::string text = profile.value(QStringLiteral("Lines/Plan")).toString().toStdString();
    if (text.empty()) return;
    // A plan the profile holds is one this program wrote; one that does not read is dropped.
    std::string error;
    std::optional<LinePlan> plan = ParseLinePlan(text, error);
    if (!plan) return;
    m_doc.SetLinePlan(std::move(*plan));
    m_doc.SetActiveLine(profile.value(QStringLiteral("Lines/Active"), 0).toInt());
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The plan keeps its share of the width, so a large screen gives the chart room too and
    // not only the echogram.
    if (m_planShare <= 0.0 || !m_planDock->isVisible() || m_planDock->isFloating()) return;
    // The flag tells eventFilter that a plan resize seen now comes from here and is not a drag.
    // With a share of 0.25, a 1600-wide window gives the plan 400.
    m_sharingPlan = true;
    resizeDocks({m_planDock}, {static_cast<int>(m_planShare * width())}, Qt::Horizontal);
    m_sharingPlan = false;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // The surveyor dragged the plan's edge: that is its share from now on.
    if (watched == m_planDock && event->type() == QEvent::Resize && !m_sharingPlan &&
        m_planShare > 0.0 && !m_planDock->isFloating()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        const int before = resize->oldSize().width();
        // A first layout has no valid old width, so before > 0 skips it. An unchanged width skips
        // height-only resizes, and width() > 0 guards the division.
        if (before > 0 && before != resize->size().width() && width() > 0) {
            // For example, a drag to 480 in a 1600-wide window stores 0.3.
            m_planShare = resize->size().width() / static_cast<double>(width());
        }
    }
    // Every event is passed on; the filter only watches and never consumes.
    return QMainWindow::eventFilter(watched, event);
}

CMainFrame::~CMainFrame() {
    // Runs in the destructor body, before any member is destroyed, so the logic can still reach
    // the timer, panes and document.
    m_logic.OnDestroy();
}

void CMainFrame::CreateActions() {
    // Each action is owned by the frame and routes its row's id to RunCommand. Menu text is set
    // later by FillMenu, so a row not in any menu keeps only its tips and icon.
    for (const CommandRow& row : CommandTable()) {
        auto* action = new QAction(this);
        action->setStatusTip(QString::fromLatin1(CommandPrompt(row)));
        const QString tip = QString::fromLatin1(CommandToolTip(row));
        action->setToolTip(tip);
        action->setIcon(CommandIcon(row.id));
        const int id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        m_actions[id] = action;
    }
    // These ids must be in the command table, or Action returns null here.
    Action(cmd::kFileNew)->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    Action(cmd::kFileOpen)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    Action(cmd::kFileSave)->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    Action(cmd::kNextPane)->setShortcut(QKeySequence(Qt::Key_F6));
    Action(cmd::kPrevPane)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    // The pane-switch actions are added to the window itself, so F6 and Shift+F6 work whichever
    // menus or toolbars hold them.
    for (int id : {cmd::kNextPane, cmd::kPrevPane}) addAction(Action(id));
}

void CMainFrame::CreateMenus() {
    for (const MenuBarEntry& bar : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(bar.title));
        for (const MenuEntry& entry : bar.entries) FillMenu(menu, entry);
        // Menus show the rules as they stand when opened.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }
}

// Recurses into submenus, so menu entries may nest to any depth.
void CMainFrame::FillMenu(QMenu* menu, const MenuEntry& entry) {
    switch (entry.kind) {
        case MenuEntry::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Submenu: {
            QMenu* sub = menu->addMenu(QString::fromLatin1(entry.text));
            for (const MenuEntry& child : entry.entries) FillMenu(sub, child);
            break;
        }
        case MenuEntry::RecentFiles: {
            // A greyed place holder until the list holds files.
            m_recentHolder = menu->addAction(QString::fromLatin1(entry.text));
            m_recentHolder->setEnabled(false);
            // Both MRU actions are always added; ShowRecentFiles hides any slot without a file.
            menu->addAction(Action(cmd::kFileMru1));
            menu->addAction(Action(cmd::kFileMru2));
            // The entries are refreshed at each opening of this menu, and once now for the first
            // state.
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::ShowRecentFiles);
            ShowRecentFiles();
            break;
        }
        case MenuEntry::Command: {
            const QString text = QString::fromLatin1(entry.text);
            QAction* action = Action(entry.id);
            // Given "&Open...\tCtrl+O", the text becomes "&Open..." and the keys "Ctrl+O". Because
            // CreateActions already gave Open that shortcut, it stays as it is.
            action->setText(text.section(QLatin1Char('\t'), 0, 0));
            // The accelerator after the tab, where the action has none of its own.
            const QString keys = text.section(QLatin1Char('\t'), 1);
            if (!keys.isEmpty() && action->shortcut().isEmpty())
                action->setShortcut(QKeySequence(keys));
            menu->addAction(action);
            break;
        }
    }
}

QToolBar* CMainFrame::CreateToolBar(const QString& name, std::span<const int> buttons) {
    auto* bar = new QToolBar(name, this);
    // The object name lets saveState and restoreState find this toolbar again.
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(true);
    for (int id : buttons) {
        // A zero in the button list stands for a separator, never for a command.
        if (id == 0) {
            bar->addSeparator();
        } else {
            bar->addAction(Action(id));
        }
    }
    return bar;
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    for (const auto& [id, sizing] : kPanes) {
        auto* pane = new QLabel(bar);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Each pane is kept wide enough for its sizing text, plus 8 pixels for the sunken frame.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(sizing)) +
                              8);
        bar->addPermanentWidget(pane);
        // Keyed by pane id, for Pane and ShowPaneText.
        m_panes[id] = pane;
    }
    bar->showMessage(kReady);
    // After a prompt, the message area returns to its idle text.
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& message) {
        if (message.isEmpty()) bar->showMessage(kReady);
    });
}

void CMainFrame::CreateClient() {
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_views[0] = new CPelmView(m_doc, m_ui, QSize(600, 100), m_splitter);
    m_views[1] = new CPelmView(m_doc, m_ui, QSize(600, 300), m_splitter);
    m_splitter->setSizes({100, 300});
    for (CPelmView* view : m_views) {
        // Clicking a pane makes it the active view, whose state Context hands to every command.
        connect(view, &CPelmView::Activated, this, &CMainFrame::SetActiveView);
        // A double click runs a pane command on the pane clicked.
        connect(view, &CPelmView::CommandRequested, this, [this, view](int id) {
            // The pane is made active before the command runs, so the command acts on the pane
            // that was clicked.
            SetActiveView(view);
            RunCommand(id);
        });
        connect(view, &CPelmView::DepthTextChanged, this,
                [this](const QString& text) { m_logic.SetStatusPaneText(text.toStdString(), 1); });
        // The depth figure turns red while a pane's alarm holds.
        connect(view, &CPelmView::AlarmChanged, this, [this](bool alarm) {
            // Pane gives null when no depth pane was made, and then nothing is restyled.
            if (QLabel* depth = Pane(kPaneDepth)) {
                depth->setStyleSheet(alarm ? QStringLiteral("color: white; background: #d00000;"
                                                            " font-weight: bold;")
                                           : QString());
            }
        });
    }
    // The banner sits over the panes and takes room only while it has something to say.
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_notices = new NoticeBar(client);
    layout->addWidget(m_notices);
    // A stretch of 1 gives the splitter all spare height; the banner keeps only its own hint.
    layout->addWidget(m_splitter, 1);
    setCentralWidget(client);
    // The top pane starts active, so commands have a pane from the start.
    m_activeView = m_views[0];

    // The track and waypoints in plan, beside the echogram; it only reads the point store.
    m_planDock = new QDockWidget(QStringLiteral("Plan"), this);
    m_planDock->setObjectName(QStringLiteral("PlanDock"));
    m_planView = new CPlanView(m_doc, m_planDock);
    m_planDock->setWidget(m_planView);
    addDockWidget(Qt::LeftDockWidgetArea, m_planDock);
    // The frame's eventFilter watches this dock for resizes, to learn the plan's share from drags.
    m_planDock->installEventFilter(this);

    // Each instrument's and the log's state at a glance, under the echogram.
    m_statusDock = new QDockWidget(QStringLiteral("Status"), this);
    m_statusDock->setObjectName(QStringLiteral("StatusDock"));
    // Closable and movable only, so this dock cannot float.
    m_statusDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    // The cast gives null when the interface is not a QtUserInterface, and the panel is then
    // handed null.
    m_statusPanel = new CStatusPanel(m_doc, dynamic_cast<QtUserInterface*>(&m_ui), m_statusDock);
    m_statusDock->setWidget(m_statusPanel);
    addDockWidget(Qt::BottomDockWidgetArea, m_statusDock);

    // Distance, bearing and cross-track error to the To waypoint, shown while there is one.
    m_legPane = new QLabel(statusBar());
    m_legPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_legPane->setVisible(false);
    // Index 0 puts the leg pane left of the three sized panes.
    statusBar()->insertPermanentWidget(0, m_legPane);
    connect(m_planView, &CPlanView::LegTextChanged, this, [this](const QString& text) {
        m_legPane->setText(text);
        // An empty leg text hides the pane, so it takes no room without a To waypoint.
        m_legPane->setVisible(!text.isEmpty());
    });
}

void CMainFrame::CreateReadoutDock() {
    // The figures the helm steers by, beside the echogram.
    m_readoutDock = new CReadoutDock(m_doc, this);
    addDockWidget(Qt::RightDockWidgetArea, m_readoutDock);
}

void CMainFrame::CreateViewMenu() {
    // After File, before the instruments; the plan's dock comes back from here once closed.
    QMenu* view = new QMenu(QStringLiteral("&View"), this);
    const QList<QAction*> bar = menuBar()->actions();
    // Inserted before the second menu-bar entry; with fewer than two entries, nullptr appends at
    // the end.
    menuBar()->insertMenu(bar.size() > 1 ? bar[1] : nullptr, view);
    // Qt's toggle action shows or hides the dock and follows its visibility, including a close
    // from the dock's own button.
    QAction* plan = m_planDock->toggleViewAction();
    plan->setText(QStringLiteral("Plan View"));
    plan->setStatusTip(QStringLiteral("Show or hide the plan of the track and waypoints"));
    view->addAction(plan);
    QAction* readout = m_readoutDock->toggleViewAction();
    readout->setText(QStringLiteral("Readout"));
    readout->setStatusTip(QStringLiteral(
        "Show or hide the depth, the way to the waypoint and the speed in large figures"));
    view->addAction(readout);
    m_followVessel = view->addAction(QStringLiteral("Follow Vessel"));
    m_followVessel->setCheckable(true);
    m_followVessel->setChecked(m_planView->FollowingVessel());
    m_followVessel->setStatusTip(QStringLiteral("Keep the vessel in the plan view"));
    // These two connections keep the check mark and the plan's following state in step in both
    // directions.
    connect(m_followVessel, &QAction::triggered, m_planView, &CPlanView::SetFollowVessel);
    connect(m_planView, &CPlanView::FollowVesselChanged, m_followVessel, &QAction::setChecked);
    m_fitPlan = view->addAction(QStringLiteral("Fit Plan"));
    m_fitPlan->setStatusTip(QStringLiteral("Show the whole track, the waypoints and the vessel"));
    // The dock is shown before fitting, so the fit applies to a visible plan.
    connect(m_fitPlan, &QAction::triggered, m_planView, [this] {
        m_planDock->show();
        m_planView->FitAll();
    });
    // The colours of the plan over a range the surveyor sets, kept in the profile.
    m_depthRange = view->addAction(QStringLiteral("Depth Range..."));
    m_depthRange->setStatusTip(
        QStringLiteral("Set the depths the plan's colours run over, or over the depths seen"));
    connect(m_depthRange, &QAction::triggered, this, &CMainFrame::OnDepthRange);
    {
        const QSettings profile = Profile();
        // Auto is the default, so a fixed range is applied only when one was stored; a missing
        // shallow or deep key reads as 0.
        if (!profile.value(QStringLiteral("Plan/Depth Range Auto"), true).toBool()) {
            m_planView->SetDepthRange(
                std::pair{profile.value(QStringLiteral("Plan/Depth Shallow")).toDouble(),
                          profile.value(QStringLiteral("Plan/Depth Deep")).toDouble()});
        }
    }
    // The chart's own menu, under a right click or a long press.
    m_planView->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The same three action objects, so their states match in the menu and in the chart's own
    // menu.
    m_planView->addActions({m_depthRange, m_fitPlan, m_followVessel});
    m_largeToolbar = view->addAction(QStringLiteral("Large Toolbar"));
    m_largeToolbar->setCheckable(true);
    m_largeToolbar->setStatusTip(QStringLiteral("Buttons big enough for a finger on a tablet"));
    connect(m_largeToolbar, &QAction::toggled, this, [this](bool large) {
        for (QToolBar* toolbar : {m_mainToolBar, m_viewToolBar}) {
            toolbar->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
        }
        Profile().setValue(QStringLiteral("Window/Large Toolbar"), large);
    });
    // Set after the connection, so a stored true also enlarges the icons. A stored false leaves
    // the action unchecked, with no toggle and the icons at 16.
    m_largeToolbar->setChecked(Profile().value(QStringLiteral("Window/Large Toolbar")).toBool());
    view->addSeparator();
    QAction* messages = view->addAction(QStringLiteral("Messages..."));
    messages->setStatusTip(QStringLiteral("Read again what the instruments and the log told"));
    connect(messages, &QAction::triggered, m_notices, &NoticeBar::ShowMessages);
}

void CMainFrame::OnDepthRange() {
    DepthRangeDlg dialog(m_planView->SetDepthRange(), m_planView->DepthsSeen(), this);
    // A cancel changes neither the plan nor the profile.
    if (dialog.exec() != QDialog::Accepted) return;
    const auto range = dialog.Range();
    m_planView->SetDepthRange(range);
    QSettings profile = Profile();
    // An empty range means auto. The shallow and deep keys are only rewritten for a fixed range,
    // so an auto choice leaves the last fixed values stored.
    profile.setValue(QStringLiteral("Plan/Depth Range Auto"), !range.has_value());
    if (range) {
        profile.setValue(QStringLiteral("Plan/Depth Shallow"), range->first);
        profile.setValue(QStringLiteral("Plan/Depth Deep"), range->second);
    }
}

void CMainFrame::CreateChecksumAction() {
    // Beside the instruments' own settings; the profile keeps the choice for the next start.
    QMenu* device = nullptr;
    // Matches a menu titled exactly "Device"; if several match, the last one wins.
    for (QAction* bar : menuBar()->actions()) {
        if (bar->menu() != nullptr && bar->text() == QStringLiteral("Device")) device = bar->menu();
    }
    m_refuseBadChecksums = new QAction(QStringLiteral("Refuse Bad Checksums"), this);
    m_refuseBadChecksums->setCheckable(true);
    m_refuseBadChecksums->setStatusTip(
        QStringLiteral("Refuse sentences on either port whose NMEA checksum does not match"));
    // Without a Device menu the action is still made and its stored state still reaches the
    // document, but no menu shows it.
    if (device != nullptr) {
        device->addSeparator();
        device->addAction(m_refuseBadChecksums);
    }
    const QString key = QStringLiteral("Settings/Refuse Bad Checksums");
    // Connected before setChecked, so a stored true reaches the document at start-up. A stored
    // false emits no toggle and leaves the document as it was.
    connect(m_refuseBadChecksums, &QAction::toggled, this, [this, key](bool refuse) {
        Profile().setValue(key, refuse);
        m_doc.SetRefuseBadChecksums(refuse);
    });
    m_refuseBadChecksums->setChecked(Profile().value(key, false).toBool());
}

QAction* CMainFrame::PlanViewAction() const {
    return m_planDock->toggleViewAction();
}

QAction* CMainFrame::Action(int id) const {
    const auto it = m_actions.find(id);
    // Null for an id that has no action; UpdateCommandStates and ShowRecentFiles dereference the
    // result without checking.
    return it == m_actions.end() ? nullptr : it->second;
}

QLabel* CMainFrame::Pane(int paneId) const {
    const auto it = m_panes.find(paneId);
    return it == m_panes.end() ? nullptr : it->second;
}

CommandContext CMainFrame::Context() {
    // The view state is null when no pane is active.
    return {&m_doc, this, m_activeView ? &m_activeView->State() : nullptr};
}

void CMainFrame::RunCommand(int id) {
    CommandContext context = Context();
    ExecuteCommand(id, context);
    // A pane command asks for a rebuild of the pane it acted on.
    if (m_activeView && m_activeView->State().m_bRedrawAll) m_activeView->update();
    // Runs after every command, so the action states reflect what it changed.
    UpdateCommandStates();
}

void CMainFrame::UpdateCommandStates() {
    const CommandContext context = Context();
    for (const CommandRow& row : CommandTable()) {
        const CommandState state = QueryCommand(row.id, context);
        QAction* action = Action(row.id);
        action->setEnabled(state.enabled);
        // Only rows with a checked query become checkable; Qt ignores setChecked on an action that
        // is not checkable.
        action->setCheckable(row.checked != nullptr);
        action->setChecked(state.checked);
    }
}

void CMainFrame::DeliverHint(int hint) {
    // Reaches both depth panes, the plan and the readout, in that order.
    for (CPelmView* view : m_views) view->OnUpdate(hint);
    m_planView->OnUpdate(hint);
    m_readoutDock->OnUpdate(hint);
}

void CMainFrame::SetActiveView(CPelmView* view) {
    m_activeView = view;
    UpdateCommandStates();
}

unsigned CMainFrame::SetTimer(unsigned id, int periodMs) {
    // There is one timer, so the id only comes back to the caller, and a new start replaces the
    // period of any running one.
    m_timer.start(periodMs);
    return id;
}

void CMainFrame::KillTimer(unsigned) {
    // Stops the single timer whatever id is given.
    m_timer.stop();
}

void CMainFrame::ShowPaneText(int paneId, const std::string& text) {
    if (QLabel* pane = Pane(paneId)) {
        pane->setText(QString::fromLatin1(text));
        // Repaints at once rather than waiting for the event loop.
        pane->repaint();
    }
}

void CMainFrame::OnFileNew() {
    if (!SurveyMayStop("A new set-up stops logging and disconnects the instruments.")) return;
    m_doc.OnNewDocument();
    // The title goes back to Untitled after the document resets.
    SetPathName({});
}

bool CMainFrame::SurveyMayStop(const std::string& consequence) {
    std::string running;
    {
        const DocSnapshot doc = m_doc.Snapshot();
        // With logging on and both instruments connected, the question reads "Pelmlog is logging
        // to F.\nThe echo sounder and the GPS are connected.\n", then the consequence and "\nGo
        // on?". With nothing running, it returns true without asking.
        if (doc.logging) running = "Pelmlog is logging to " + doc.logFile + ".\n";
        const bool echo = doc.sounder.open;
        const bool gps = doc.gps.open;
        if (echo || gps) {
            running += std::string(echo && gps ? "The echo sounder and the GPS are"
                                   : echo      ? "The echo sounder is"
                                               : "The GPS is") +
                       " connected.\n";
        }
    }
    // Asked on a copy: the readers go on while the surveyor thinks.
    return running.empty() || m_ui.AskYesNo(running + consequence + "\nGo on?");
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (SurveyMayStop("Closing Pelmlog ends the survey.")) {
        // The next start opens as the surveyor left it.
        SaveLayout();
        SaveLines();
        event->accept();
    } else {
        event->ignore();
    }
}

void CMainFrame::SetPathName(const QString& path) {
    m_pathName = path;
    // An empty path gives the title "Untitled - Depthlark".
    const QString title = path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
    setWindowTitle(title + QStringLiteral(" - ") + kTitle);
}

void CMainFrame::OnFileOpen() {
    if (!SurveyMayStop("Another set-up reconnects the instruments.")) return;
    // Nothing happens when the dialog is cancelled.
    const auto path = m_ui.ChooseOpenFile(SettingsChoice({}));
    if (path) OpenSettingsFile(QString::fromLocal8Bit(*path));
}

bool CMainFrame::OpenSettingsFile(const QString& path) {
    // The document says why a file does not open; the title and the list stay as they were.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!m_doc.OnOpenDocument(absolute.toLocal8Bit().toStdString())) return false;
    SetPathName(absolute);
    AddRecentFile(absolute);
    return true;
}

void CMainFrame::OnFileSave() {
    // An untitled document goes to Save As, so a file is always chosen first.
    if (m_pathName.isEmpty()) {
        OnFileSaveAs();
    } else {
        m_doc.OnSaveDocument(m_pathName.toLocal8Bit().toStdString());
    }
}

void CMainFrame::OnFileSaveAs() {
    const QString suggested = m_pathName.isEmpty() ? QStringLiteral("Untitled.dlt") : m_pathName;
    const auto path = m_ui.ChooseSaveFile(SettingsChoice(suggested));
    // A cancel or a failed save leaves the title and the recent list unchanged.
    if (!path || !m_doc.OnSaveDocument(*path)) return;
    SetPathName(QFileInfo(QString::fromLocal8Bit(*path)).absoluteFilePath());
    AddRecentFile(m_pathName);
}

void CMainFrame::OnOpenRecentFile(int index) {
    // The index is checked before the question, so an empty slot never asks.
    if (index < 0 || index >= m_recentFiles.size()) return;
    if (!SurveyMayStop("Another set-up reconnects the instruments.")) return;
    // An entry that no longer opens leaves the list.
    const QString path = m_recentFiles[index];
    if (!OpenSettingsFile(path)) RemoveRecentFile(path);
}

void CMainFrame::AddRecentFile(const QString& path) {
    // With the list [A, B], reopening B gives [B, A]; opening C gives [C, B], and A drops off.
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > kRecentFileMax) m_recentFiles.removeLast();
    SaveRecentFiles();
}

void CMainFrame::RemoveRecentFile(const QString& path) {
    m_recentFiles.removeAll(path);
    SaveRecentFiles();
}

void CMainFrame::SaveRecentFiles() {
    QSettings profile = Profile();
    for (int i = 0; i < kRecentFileMax; ++i) {
        // Unused slots are written as empty strings, which the constructor skips at the next
        // start.
        profile.setValue(QStringLiteral("Recent File List/File%1").arg(i + 1),
                         i < m_recentFiles.size() ? m_recentFiles[i] : QString());
    }
    ShowRecentFiles();
}

void CMainFrame::ShowRecentFiles() {
    // Null until FillMenu meets a RecentFiles entry, so calls made before the menus exist do
    // nothing.
    if (m_recentHolder == nullptr) return;
    m_recentHolder->setVisible(m_recentFiles.isEmpty());
    const int ids[] = {cmd::kFileMru1, cmd::kFileMru2};
    for (int i = 0; i < kRecentFileMax; ++i) {
        QAction* action = Action(ids[i]);
        const bool shown = i < m_recentFiles.size();
        action->setVisible(shown);
        // Gives text such as "&1 /data/day.dlt", with the slot number as its mnemonic.
        if (shown) action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(m_recentFiles[i]));
    }
}

void CMainFrame::OnAppExit() {
    // Goes through closeEvent, so leaving asks the same question as closing the window.
    close();
}

void CMainFrame::OnAppAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::OnHelpTopics() {
    // The manual travels inside the program, so it is there on a boat without a network.
    if (!m_help) {
        m_help = new QDialog(this);
        m_help->setWindowTitle(QStringLiteral("Pelmlog Help"));
        auto* browser = new QTextBrowser(m_help);
        browser->setSource(QUrl(QStringLiteral("qrc:/help/manual.html")));
        auto* layout = new QVBoxLayout(m_help);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        m_help->resize(640, 560);
    }
    m_help->show();
    m_help->raise();
}

void CMainFrame::OnNextPane(bool forward) {
    (void)forward;  // two panes: next and previous are the same pane
    // Flips between the two panes; focus moves first, then the pane becomes active for commands.
    CPelmView* next = m_activeView == m_views[0] ? m_views[1] : m_views[0];
    next->setFocus();
    SetActiveView(next);
}

void CMainFrame::OnReplay() {
    m_logic.OnReplay(&m_doc);
}

void CMainFrame::OnReport() {
    StartDayReport(*this, m_doc, m_ui);
}

}  // namespace pelm
