#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CInSocket;

// What the Find and Replace dialogs and Find Next search for.
struct CFindState {
    QString strFind;
    QString strReplace;
    bool bCase = false;  // match case
    bool bWord = false;  // match whole word only
    bool bNext = true;   // search down
};

// The list window: plain editable text that wraps long lines. Once a second the latest datagram
// that has the sounding datagram's shape is appended as one line; the last 16 lines are kept.
class CVetraView : public QPlainTextEdit {
    Q_OBJECT

  public:
    static constexpr int kDefaultPort = 1600;
    static constexpr int kTimerPeriodMs = 1000;

    // message shows an OK message box. nPort is the UDP port to bind; 0 lets the system choose.
    explicit CVetraView(std::function<void(const QString&)> message, int nPort = kDefaultPort,
                        QWidget* parent = nullptr);
    ~CVetraView() override;

    // Starts the 1-second timer and binds the socket; done once, when the window first shows.
    void OnInitialUpdate();
    // One timer tick: lists the pending datagram if it passes the nine-value test.
    void OnTimer();
    void AppendLine(const QString& text);

    // The window text with CR LF line ends, as it is listed and saved.
    QString GetWindowText() const;
    // Replaces the whole text, keeping the document's modified flag as it was.
    void SetWindowText(const QString& text);

    // Finds the next match of the find state from the selection on, wrapping round the text, and
    // selects it. Sounds the beep when there is none.
    bool FindText(const CFindState& find);
    // Replaces the selection when it is a match, then finds the next one.
    void ReplaceSel(const CFindState& find);
    // Replaces every match in the text as one undoable step; returns how many.
    int ReplaceAll(const CFindState& find);
    CFindState m_find;

    std::unique_ptr<CInSocket> m_pSocket;
    int m_nPort;
    int m_nLines = 0;  // lines in the list: appended ones, reset by New and Open
    int m_nTimerId = 0;

  signals:
    // The find state was used for a search: Find Next can repeat it.
    void FindStateChanged();
    // Local files dropped on the window: the document opens them.
    void FilesDropped(const QStringList& paths);

  protected:
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool IsMatch(const QTextCursor& cursor, const CFindState& find) const;

    std::function<void(const QString&)> m_message;
};

// The local files among dropped data; empty when none.
QStringList DroppedFiles(const QMimeData* data);
