#pragma once

#include <QString>

// The list window keeps this many of the most recent lines.
inline constexpr int kKeptLines = 16;

// The window text after appending one line (ending in CR LF) to text. nLinesBefore counts the
// lines appended before this one; once the list is full, the first line of text (up to and
// including its CR LF; a single character when text has no CR) is removed first, so the window
// holds the kKeptLines most recent lines.
QString AppendLineToText(QString text, const QString& line, int nLinesBefore);

// Lines of a window text, counted by their CR LF ends, as AppendLineToText counts them.
int CountLines(const QString& text);
