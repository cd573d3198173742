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

QString KeptText(QStringView text) {
    qsizetype start = qMax<qsizetype>(0, text.size() - kMaxKeptChars);
    int nLineEnds = 0;
    for (qsizetype i = text.size() - 1; i > start; --i) {
        if (text[i] != u'\n' || text[i - 1] != u'\r') continue;
        // The line end before the kept lines: they start after it.
        if (++nLineEnds > kKeptLines) return text.mid(i + 1).toString();
    }
    if (start > 0 && ((text[start - 1] == u'\r' && text[start] == u'\n') ||
                      (text[start - 1].isHighSurrogate() && text[start].isLowSurrogate())))
        ++start;
    return text.mid(start).toString();
}
