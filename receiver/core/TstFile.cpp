#include "TstFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace {

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

bool ReadTstFile(const QString& path, QString& text, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open \"%1\": %2.").arg(Shown(path), file.errorString());
        return false;
    }
    const qint64 nSize = file.size();
    if (nSize > kMaxTstFileBytes) {
        error = QStringLiteral(
                    "Cannot open \"%1\": it holds %2 bytes, more than the %3 a Vetra "
                    "document may hold.")
                    .arg(Shown(path))
                    .arg(nSize)
                    .arg(kMaxTstFileBytes);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read \"%1\": %2.").arg(Shown(path), file.errorString());
        return false;
    }
    if (bytes.size() % 2 != 0) {
        error = QStringLiteral(
                    "Cannot open \"%1\": it holds an odd number of bytes (%2), so it is "
                    "not UTF-16 text as Vetra documents are.")
                    .arg(Shown(path))
                    .arg(bytes.size());
        return false;
    }
    QString result(bytes.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), result.size(), result.data());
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
