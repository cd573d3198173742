#pragma once

#include <QString>

// Vetra documents (".tst") hold the window text as UTF-16LE code units: no byte-order mark, no
// length, no terminator. Lines end in CR LF as the window text does.

// Larger files are refused: the list window is for a few lines, and each appended line rewrites
// the whole text.
inline constexpr qint64 kMaxTstFileBytes = 16 * 1024 * 1024;

// Reads the whole file into text. Only a plain file is read: a folder, named pipe, device or
// socket is refused without waiting on it or reading from it. On failure returns false with a
// message for the user in error and leaves text unchanged.
bool ReadTstFile(const QString& path, QString& text, QString& error);

// Writes text as the whole file, replacing it only once every byte is written, so a failed save
// leaves the old file as it was. On failure returns false with a message for the user in error.
bool WriteTstFile(const QString& path, const QString& text, QString& error);
