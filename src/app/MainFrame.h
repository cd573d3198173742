#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <array>
#include <map>

#include "shell/Commands.h"
#include "shell/MainFrameLogic.h"

class QDialog;
class QDockWidget;
class QMenu;
class QToolBar;

namespace pelm {

// The program's profile under the "BRAXOLD" key: the recent-file list, the NMEA depth target.
QSettings Profile();

class CPelmDoc;
class CPelmView;
class CPlanView;
class CReadoutDock;
class CStatusPanel;
class NoticeBar;
class UserInterface;
struct MenuEntry;

// The main window: menus and both toolbars from the command table, the three status panes,
// two depth panes over the document, and the frame timer that drives the document.
class CMainFrame : public QMainWindow, public FrameWindow, public AppShell {
    Q_OBJECT
  public:
    CMainFrame(CPelmDoc& doc, UserInterface& ui, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Hints reach both panes, on the user-interface thread.
    void DeliverHint(int hint);
    void RunCommand(int id);
    void UpdateCommandStates();

    CMainFrameLogic& Logic() { return m_logic; }
    CPelmView* View(int row) const { return m_views.at(row); }
    CPelmView* ActiveView() const { return m_activeView; }
    CPlanView* PlanView() const { return m_planView; }
    QAction* Action(int id) const;
    QLabel* Pane(int paneId) const;
    // The View menu's own actions: the plan's dock shown, the plan following the vessel, the
    // plan fitted to everything.
    QAction* PlanViewAction() const;
    QAction* FollowVesselAction() const { return m_followVessel; }
    QAction* FitPlanAction() const { return m_fitPlan; }
    QAction* RefuseBadChecksumsAction() const { return m_refuseBadChecksums; }
    QAction* LargeToolbarAction() const { return m_largeToolbar; }
    QAction* DepthRangeAction() const { return m_depthRange; }
    QDockWidget* PlanDock() const { return m_planDock; }
    QDockWidget* StatusDock() const { return m_statusDock; }
    CReadoutDock* ReadoutDock() const { return m_readoutDock; }
    CStatusPanel* StatusPanel() const { return m_statusPanel; }
    // The banner over the depth panes and the session's messages.
    NoticeBar* Notices() const { return m_notices; }
    // The leg to the To waypoint, in the status bar.
    QLabel* LegPane() const { return m_legPane; }
    QToolBar* MainToolBar() const { return m_mainToolBar; }
    QToolBar* ViewToolBar() const { return m_viewToolBar; }
    int TimerPeriod() const { return m_timer.isActive() ? m_timer.interval() : 0; }

    // FrameWindow
    unsigned SetTimer(unsigned id, int periodMs) override;
    void KillTimer(unsigned id) override;
    void ShowPaneText(int paneId, const std::string& text) override;

    // AppShell
    void OnFileNew() override;
    void OnFileOpen() override;
    void OnFileSave() override;
    void OnFileSaveAs() override;
    void OnOpenRecentFile(int index) override;
    void OnAppExit() override;
    void OnAppAbout() override;
    void OnHelpTopics() override;
    void OnNextPane(bool forward) override;
    void OnReplay() override;
    void OnReport() override;
    int RecentFileCount() const override { return static_cast<int>(m_recentFiles.size()); }
    // Opens a settings file as File > Open does; false, after the document has said why, when
    // it could not be opened.
    bool OpenSettingsFile(const QString& path);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void SetPathName(const QString& path);
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);
    void SaveRecentFiles();
    void ShowRecentFiles();
    void CreateActions();
    void CreateMenus();
    void FillMenu(QMenu* menu, const MenuEntry& entry);
    QToolBar* CreateToolBar(const QString& name, std::span<const int> buttons);
    void CreateStatusBar();
    void CreateClient();
    void CreateReadoutDock();
    void CreateViewMenu();
    void CreateChecksumAction();
    // View > Depth Range: the plan's colours over a range set, or over the depths seen.
    void OnDepthRange();
    // The window's size and place, its docks and toolbars and the panes' split, as the
    // surveyor left them at the last close; on the first start, fitted to the screen.
    void RestoreLayout();
    void SaveLayout();
    // The line plan, its active line and the line settings, kept in the profile at close and
    // taken up at the next start, so a restart mid-day finds the day's lines as they were.
    void RestoreLines();
    void SaveLines();
    void SetActiveView(CPelmView* view);
    CommandContext Context();
    // While logging or connected, asks whether what the consequence says may happen.
    bool SurveyMayStop(const std::string& consequence);

    CPelmDoc& m_doc;
    UserInterface& m_ui;
    CMainFrameLogic m_logic;
    QTimer m_timer;
    std::map<int, QAction*> m_actions;
    QToolBar* m_mainToolBar = nullptr;
    QToolBar* m_viewToolBar = nullptr;
    std::map<int, QLabel*> m_panes;
    QSplitter* m_splitter = nullptr;
    NoticeBar* m_notices = nullptr;
    std::array<CPelmView*, 2> m_views{};
    CPelmView* m_activeView = nullptr;
    CPlanView* m_planView = nullptr;
    QDockWidget* m_planDock = nullptr;
    // The plan's share of the window's width, kept as the window is resized; 0 until shown.
    double m_planShare = 0.0;
    bool m_sharingPlan = false;
    QAction* m_followVessel = nullptr;
    QAction* m_fitPlan = nullptr;
    QAction* m_refuseBadChecksums = nullptr;
    QAction* m_largeToolbar = nullptr;
    QAction* m_depthRange = nullptr;
    QLabel* m_legPane = nullptr;
    QDialog* m_help = nullptr;
    QDockWidget* m_statusDock = nullptr;
    CStatusPanel* m_statusPanel = nullptr;
    CReadoutDock* m_readoutDock = nullptr;
    bool m_shown = false;
    QString m_pathName;  // the settings file of the document, empty while untitled
    QStringList m_recentFiles;
    QAction* m_recentHolder = nullptr;
};

}  // namespace pelm
