#include "LastLines.h"

QString AppendLineToText(QString text, const QString& line, int nLinesBefore) {
    if (nLinesBefore >= kKeptLines && !text.isEmpty()) {
        const qsizetype nCr = text.indexOf(u'\r');
        // The text may have been edited by hand; without a CR there is no whole line to drop.
        text.remove(0, nCr < 0 ? 1 : nCr + 2);
    }
    text += line;
    text += u"\r\n";
    return text;
}

int CountLines(const QString& text) {
    return static_cast<int>(text.count(u"\r\n"));
}
