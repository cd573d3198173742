// Vetra's document file on any bytes. A file of an even number of bytes reads as one UTF-16LE
// code unit for each two bytes, and saving that text writes the same bytes back; a file of an
// odd number of bytes is refused with a message and the text left as it was.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "TstFile.h"

namespace {

void Check(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// One scratch folder for the whole run, removed at exit; kept alive until then on purpose.
const QTemporaryDir& ScratchDir() {
    static const QTemporaryDir* const dir = [] {
        // In memory where the machine offers it: a save syncs its file to the disk.
        auto* made = QDir(QStringLiteral("/dev/shm")).exists()
                         ? new QTemporaryDir(QStringLiteral("/dev/shm/vetra-tst-fuzz-XXXXXX"))
                         : new QTemporaryDir;
        Check(made->isValid(), "scratch folder");
        std::atexit([] { delete &ScratchDir(); });
        return made;
    }();
    return *dir;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    Check(file.open(QIODevice::ReadOnly), "scratch file opens");
    return file.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = ScratchDir().filePath(QStringLiteral("list.tst"));
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  file.write(bytes) == bytes.size(),
              "scratch file written");
    }

    const QString unchanged = QStringLiteral("unchanged");
    QString text = unchanged;
    QString error;
    const bool read = ReadTstFile(path, text, error);
    if (size % 2 != 0) {
        Check(!read && text == unchanged && !error.isEmpty(), "an odd file is refused");
        return 0;
    }
    Check(read, "an even file reads");
    Check(text.size() * 2 == bytes.size(), "one code unit for two bytes");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto high = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        Check(text[i].unicode() == (low | high << 8), "little-endian code units");
    }

    const QString saved = ScratchDir().filePath(QStringLiteral("saved.tst"));
    Check(WriteTstFile(saved, text, error), "the text saves");
    Check(ReadBytes(saved) == bytes, "saving writes the same bytes");
    return 0;
}
