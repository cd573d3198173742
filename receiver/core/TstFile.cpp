#include "TstFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cerrno>

namespace {

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The system's reason for a failed step, errno taken before anything else can change it.
QString SystemMessage(const char* action, const QString& path, int nError) {
    return QStringLiteral("Cannot %1 \"%2\": %3.")
        .arg(QLatin1StringView(action), Shown(path), qt_error_string(nError));
}

// What a path names when it is not a plain file, in the words of the message that refuses it.
QString KindOfNonFile(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a named pipe (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    return QStringLiteral("something other than a file");
}

QString NotAFileMessage(const QString& path, mode_t mode) {
    return QStringLiteral("Cannot open \"%1\": it is %2, not a Vetra document.")
        .arg(Shown(path), KindOfNonFile(mode));
}

QString TooLargeMessage(const QString& path, qint64 nSize) {
    return QStringLiteral(
               "Cannot open \"%1\": it holds %2 bytes, more than the %3 a Vetra document may "
               "hold.")
        .arg(Shown(path))
        .arg(nSize)
        .arg(kMaxTstFileBytes);
}

// Closes the descriptor on every way out.
class CFileDescriptor {
  public:
    explicit CFileDescriptor(int fd) : m_fd(fd) {}
    ~CFileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int Get() const { return m_fd; }

  private:
    int m_fd;
};

}  // namespace

bool ReadTstFile(const QString& path, QString& text, QString& error) {
    const QByteArray nativePath = QFile::encodeName(path);
    // Only plain files are read. A named pipe would hold the open until a writer comes, a device
    // may never end (or may act on being opened, as a serial port does), so the path is looked at
    // before it is opened.
    struct stat info {};
    if (::stat(nativePath.constData(), &info) != 0) {
        error = SystemMessage("open", path, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = NotAFileMessage(path, info.st_mode);
        return false;
    }
    if (info.st_size > kMaxTstFileBytes) {
        error = TooLargeMessage(path, info.st_size);
        return false;
    }
    // The path may name something else by the time it is opened: without blocking, then checked
    // again on what was opened.
    const CFileDescriptor fd(
        ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        error = SystemMessage("open", path, errno);
        return false;
    }
    if (::fstat(fd.Get(), &info) != 0) {
        error = SystemMessage("open", path, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = NotAFileMessage(path, info.st_mode);
        return false;
    }

    // Read to the end, which may have moved since the size was taken, but never past the limit.
    // The bytes go straight into the text's own storage, with room for one more than expected to
    // see the end; the byte order is then put right in place.
    constexpr qsizetype kMaxChars = kMaxTstFileBytes / 2 + 1;  // one byte past the limit
    QString result(qMin<qint64>(info.st_size / 2 + 1, kMaxChars), Qt::Uninitialized);
    qsizetype nRead = 0;
    for (;;) {
        if (nRead == result.size() * 2) {
            if (nRead > kMaxTstFileBytes) {
                error = QStringLiteral(
                            "Cannot open \"%1\": it grew past the %2 bytes a Vetra document may "
                            "hold while it was read.")
                            .arg(Shown(path))
                            .arg(kMaxTstFileBytes);
                return false;
            }
            result.resize(qMin(result.size() * 2, kMaxChars));
        }
        char* const bytes = reinterpret_cast<char*>(result.data());
        const ssize_t n =
            ::read(fd.Get(), bytes + nRead, static_cast<size_t>(result.size() * 2 - nRead));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = SystemMessage("read", path, errno);
            return false;
        }
        if (n == 0) break;
        nRead += n;
    }
    if (nRead % 2 != 0) {
        error = QStringLiteral(
                    "Cannot open \"%1\": it holds an odd number of bytes (%2), so it is "
                    "not UTF-16 text as Vetra documents are.")
                    .arg(Shown(path))
                    .arg(nRead);
        return false;
    }
    result.resize(nRead / 2);
    qFromLittleEndian<char16_t>(result.constData(), result.size(), result.data());
    text = result;
    return true;
}

bool WriteTstFile(const QString& path, const QString& text, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot save \"%1\": %2.").arg(Shown(path), file.errorString());
        return false;
    }
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.constData(), text.size(), bytes.data());
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("Cannot save \"%1\": %2.").arg(Shown(path), file.errorString());
        return false;
    }
    return true;
}
