/*
 * Keeps up to kSize recent paths in a QStringList mirrored in QSettings under "Recent File List".
 * The constructor loads the list, and each Add or Remove rewrites every key.
 */
#include "RecentFileList.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString kSection = QStringLiteral("Recent File List");

// Keys count from 1 while indices count from 0: index 0 is stored as "File1".
QString Key(int nIndex) {
    return QStringLiteral("File%1").arg(nIndex + 1);
}

}  // namespace

CRecentFileList::CRecentFileList() {
    QSettings settings;
    settings.beginGroup(kSection);
    for (int i = 0; i < kSize; ++i) {
        const QString path = settings.value(Key(i)).toString();
        // Empty or repeated settings entries are skipped, so the list may hold fewer than kSize
        // paths.
        if (!path.isEmpty() && !m_files.contains(path)) m_files.append(path);
    }
}

void CRecentFileList::Add(const QString& path) {
    // Paths are stored absolute, so "a.tst" and "./a.tst" name one entry and are not listed twice.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_files.removeAll(absolute);
    m_files.prepend(absolute);
    while (m_files.size() > kSize) m_files.removeLast();
    Save();
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= m_files.size()) return;
    m_files.removeAt(nIndex);
    Save();
}

void CRecentFileList::Save() const {
    QSettings settings;
    settings.beginGroup(kSection);
    for (int i = 0; i < kSize; ++i) {
        if (i < m_files.size())
            settings.setValue(Key(i), m_files.at(i));
        else
            settings.remove(Key(i));
    }
}
