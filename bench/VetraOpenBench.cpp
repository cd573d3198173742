// Vetra opening a large document, beside a plain read of the same file into a QString: a file of
// 16 MiB of zero bytes, one line of 4 MiB, and 4 MiB of short lines. Opening includes putting the
// text into the window and painting it; the reading of the file is also measured alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdlib>

#include "RecentFileList.h"
#include "TstFile.h"
#include "VetraDoc.h"
#include "VetraView.h"

namespace {

constexpr qsizetype kBigDocumentBytes = 16 * 1024 * 1024;
constexpr qsizetype kOneLineBytes = 4 * 1024 * 1024;

QByteArray Utf16Le(const QString& text) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.constData(), text.size(), bytes.data());
    return bytes;
}

QByteArray OneLine() {
    QString line;
    for (qsizetype i = 0; i < kOneLineBytes / 2 - 2; ++i)
        line += QChar(static_cast<char16_t>(u'0' + i % 10));
    return Utf16Le(line + QStringLiteral("\r\n"));
}

QByteArray ShortLines() {
    QString lines;
    for (int n = 1; lines.size() < kOneLineBytes / 2; ++n)
        lines += QStringLiteral("%1 %2.50   0   0  0.00  0.0 100 0 0\r\n").arg(n).arg(n % 100);
    return Utf16Le(lines);
}

// The three documents, written once into a temporary folder.
class CDocuments {
  public:
    CDocuments() {
        Write(0, QByteArray(kBigDocumentBytes, '\0'));
        Write(1, OneLine());
        Write(2, ShortLines());
    }
    QString Path(qint64 nDocument) const {
        return m_dir.filePath(QStringLiteral("document%1.tst").arg(nDocument));
    }

  private:
    void Write(int nDocument, const QByteArray& bytes) {
        QFile file(Path(nDocument));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }
    QTemporaryDir m_dir;
};

const CDocuments& Documents() {
    static const CDocuments documents;
    return documents;
}

void Label(benchmark::State& state) {
    static const char* const names[] = {"16 MiB of zero bytes", "one line of 4 MiB",
                                        "4 MiB of short lines"};
    state.SetLabel(names[state.range(0)]);
    state.SetBytesProcessed(state.iterations() * QFile(Documents().Path(state.range(0))).size());
}

// The yardstick: the file's bytes read straight into a QString, nothing more.
void BM_PlainReadIntoString(benchmark::State& state) {
    const QString path = Documents().Path(state.range(0));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) std::abort();
        QString text(file.size() / 2, Qt::Uninitialized);
        if (file.read(reinterpret_cast<char*>(text.data()), text.size() * 2) != text.size() * 2)
            std::abort();
        benchmark::DoNotOptimize(text.data());
    }
    Label(state);
}
BENCHMARK(BM_PlainReadIntoString)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Vetra's reading of the file alone: checks, then the whole text.
void BM_ReadTstFile(benchmark::State& state) {
    const QString path = Documents().Path(state.range(0));
    for (auto _ : state) {
        QString text;
        QString error;
        if (!ReadTstFile(path, text, error)) std::abort();
        benchmark::DoNotOptimize(text.data());
    }
    Label(state);
}
BENCHMARK(BM_ReadTstFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Open as the File menu does, into a shown window that is then painted.
void BM_OpenDocument(benchmark::State& state) {
    const QString path = Documents().Path(state.range(0));
    CUserPrompts prompts;
    prompts.Message = [](const QString&) {};
    CVetraView view(prompts.Message, 0);
    view.resize(640, 480);
    view.show();
    CRecentFileList recent;
    CVetraDoc doc(&view, &recent, prompts);
    for (auto _ : state) {
        doc.OnNewDocument();
        QApplication::processEvents();
        if (!doc.OnOpenDocument(path)) std::abort();
        view.viewport()->repaint();
    }
    Label(state);
}
BENCHMARK(BM_OpenDocument)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
