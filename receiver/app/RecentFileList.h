#pragma once

#include <QString>
#include <QStringList>

// The most recently opened or saved documents, newest first, kept in the program's settings
// ("Recent File List", File1 to File4) so the File menu offers them after a restart.
class CRecentFileList {
  public:
    static constexpr int kSize = 4;

    // Reads the list from the program's settings.
    CRecentFileList();

    const QStringList& Files() const { return m_files; }
    // Puts path first, dropping an older entry for the same file and the oldest beyond kSize.
    void Add(const QString& path);
    void Remove(int nIndex);

  private:
    void Save() const;

    QStringList m_files;
};
