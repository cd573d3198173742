#pragma once

#include <QString>
#include <QStringView>

// The list window keeps this many of the most recent lines.
inline constexpr int kKeptLines = 16;

// The window text after appending one line (ending in CR LF) to text. nLinesBefore counts the
// lines appended before this one; once the list is full, the first line of text (up to and
// including its CR LF; a single character when text has no CR) is removed first, so the window
// holds the kKeptLines most recent lines.
QString AppendLineToText(QString text, const QString& line, int nLinesBefore);

// Lines of a window text, counted by their CR LF ends, as AppendLineToText counts them.
int CountLines(const QString& text);

// An opened document puts at most this many characters into the window. The edit control lays
// out and wraps the whole of a line at once, in time that grows faster than its length, so a
// longer text would hold the window up; 16 full lines of datagrams are about 1,300 characters.
inline constexpr qsizetype kMaxKeptChars = 16 * 1024;

// The end of an opened document that the window keeps: the text after its last kKeptLines CR LF
// line ends (so an unended last line stays with them), and of that the last kMaxKeptChars
// characters, starting neither between a CR and its LF nor inside a surrogate pair. Only the end
// of text is read, however long it is.
QString KeptText(QStringView text);
