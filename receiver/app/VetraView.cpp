/*
 * Lists sounding datagrams and lets the user edit, search and drop files on the list.
 * OnInitialUpdate starts a one-second timer once. Each tick, if the socket's pending text passes
 * the nine-value test, it is appended through AppendLineToText, which drops the oldest line once
 * the list is full. The whole text is read back with CR LF ends and set again with the modified
 * flag kept, so listed lines never change that flag. Searches build their flags from a CFindState,
 * and dropped local files go out as a signal.
 */
#include "VetraView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimerEvent>
#include <QUrl>

#include "InSocket.h"
#include "LastLines.h"

CVetraView::CVetraView(std::function<void(const QString&)> message, int nPort, QWidget* parent)
    : QPlainTextEdit(parent),
      m_pSocket(std::make_unique<CInSocket>()),
      m_nPort(nPort),
      m_message(std::move(message)) {
    // No horizontal scrolling: long lines wrap, anywhere if they have no space.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sender pads its numbers, so a fixed-pitch face keeps the columns of the list aligned.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

CVetraView::~CVetraView() {
    if (m_nTimerId != 0) killTimer(m_nTimerId);
    m_pSocket.reset();
}

void CVetraView::OnInitialUpdate() {
    // A nonzero id means this already ran. A second call would start another timer and bind the
    // port again, which the exclusive bind refuses.
    if (m_nTimerId != 0) return;
    m_nTimerId = startTimer(kTimerPeriodMs);
    if (!m_pSocket->Create(static_cast<quint16>(m_nPort))) {
        // The list stays empty: ParseLast refuses everything on an unbound socket.
        if (m_message) m_message(QStringLiteral("Socket Failed"));
    }
}

void CVetraView::OnTimer() {
    // Copied before ParseLast, because a successful ParseLast empties m_strLast.
    const QString strLast = m_pSocket->m_strLast;
    if (m_pSocket->ParseLast()) AppendLine(strLast);
}

void CVetraView::AppendLine(const QString& text) {
    // With m_nLines at 16, the first line is dropped before the new one goes in, so 16 stay.
    // m_nLines keeps counting past 16.
    SetWindowText(AppendLineToText(GetWindowText(), text, m_nLines));
    ++m_nLines;
}

QString CVetraView::GetWindowText() const {
    // Built block by block: toPlainText would turn no-break spaces into spaces.
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // CR LF goes only between blocks. A text "a\r\n" has the blocks "a" and "", so it reads
        // back as "a\r\n".
        if (block != document()->begin()) text += u"\r\n";
        text += block.text();
    }
    return text;
}

void CVetraView::SetWindowText(const QString& text) {
    // The flag is saved around setPlainText and restored, so a hand edit stays flagged for
    // SaveModified and a listed line never sets it.
    const bool bModified = document()->isModified();
    setPlainText(text);
    document()->setModified(bModified);
}

namespace {

QTextDocument::FindFlags FindFlags(const CFindState& find, bool bForward) {
    QTextDocument::FindFlags flags;
    if (find.bCase) flags |= QTextDocument::FindCaseSensitively;
    if (find.bWord) flags |= QTextDocument::FindWholeWords;
    if (!bForward) flags |= QTextDocument::FindBackward;
    return flags;
}

}  // namespace

bool CVetraView::IsMatch(const QTextCursor& cursor, const CFindState& find) const {
    // An empty selection never matches. The probe searches forward from the selection's start with
    // the same case and whole-word flags, so the selection matches only when the first match there
    // covers exactly its span.
    if (!cursor.hasSelection() || find.strFind.isEmpty()) return false;
    const QTextCursor probe =
        document()->find(find.strFind, cursor.selectionStart(), FindFlags(find, true));
    return !probe.isNull() && probe.selectionStart() == cursor.selectionStart() &&
           probe.selectionEnd() == cursor.selectionEnd();
}

bool CVetraView::FindText(const CFindState& find) {
    emit FindStateChanged();
    if (find.strFind.isEmpty()) return false;
    const QTextDocument::FindFlags flags = FindFlags(find, find.bNext);
    QTextCursor found = document()->find(find.strFind, textCursor(), flags);
    // Nothing past the cursor: search once more from the start, or from the end when searching up.
    if (found.isNull()) {
        QTextCursor wrap(document());
        if (!find.bNext) wrap.movePosition(QTextCursor::End);
        found = document()->find(find.strFind, wrap, flags);
    }
    if (found.isNull()) {
        QApplication::beep();
        return false;
    }
    setTextCursor(found);
    return true;
}

void CVetraView::ReplaceSel(const CFindState& find) {
    QTextCursor cursor = textCursor();
    // A selection that is not a match is left alone, and Replace then only moves on to the next
    // match.
    if (IsMatch(cursor, find)) {
        cursor.insertText(find.strReplace);
        setTextCursor(cursor);
    }
    FindText(find);
}

int CVetraView::ReplaceAll(const CFindState& find) {
    emit FindStateChanged();
    if (find.strFind.isEmpty()) return 0;
    const QTextDocument::FindFlags flags = FindFlags(find, true);
    int nReplaced = 0;
    QTextCursor edit(document());
    // One edit block makes all the replacements a single undo step.
    edit.beginEditBlock();
    QTextCursor found = document()->find(find.strFind, 0, flags);
    while (!found.isNull()) {
        found.insertText(find.strReplace);
        ++nReplaced;
        // The search resumes after the inserted text, so a replacement containing the find text is
        // not matched again. For example, "a" to "aa" in "aaa" gives 3.
        found = document()->find(find.strFind, found, flags);
    }
    edit.endEditBlock();
    if (nReplaced == 0) QApplication::beep();
    return nReplaced;
}

void CVetraView::timerEvent(QTimerEvent* event) {
    // The edit control runs timers of its own (auto-scroll while selecting); only ours lists.
    if (event->timerId() == m_nTimerId) {
        OnTimer();
        return;
    }
    QPlainTextEdit::timerEvent(event);
}

QStringList DroppedFiles(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    return paths;
}

void CVetraView::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QPlainTextEdit::dragEnterEvent(event);
}

void CVetraView::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QPlainTextEdit::dragMoveEvent(event);
}

void CVetraView::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedFiles(event->mimeData());
    if (paths.isEmpty()) {
        // Drops without local files, such as plain text, get the edit control's own handling.
        QPlainTextEdit::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    emit FilesDropped(paths);
}
