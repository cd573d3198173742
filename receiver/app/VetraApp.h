#pragma once

#include <QStringList>
#include <memory>

class CMainFrame;

// The program: settings location, command line, main window.
class CVetraApp {
  public:
    CVetraApp();
    ~CVetraApp();

    // Sets up the program from its command line and shows the main window. Returns false when
    // the program should end at once, with ExitCode() telling how.
    bool InitInstance(const QStringList& args);
    int ExitCode() const { return m_nExitCode; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }

  private:
    std::unique_ptr<CMainFrame> m_pMainFrame;
    int m_nExitCode = 0;
};
