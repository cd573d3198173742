#include "document/Export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "document/LogFile.h"
#include "document/PelmData.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

// Lines are gathered into large blocks: one write per megabyte instead of one per record.
constexpr std::size_t kBlock = 1 << 20;
// Records between two looks at the progress window's Cancel button.
constexpr unsigned kRecordsPerStep = 1 << 14;

std::string FileError(const std::string& what, const std::string& path, int error) {
    std::string text = what + " " + path + ": " + std::strerror(error);
    if (text.size() > 255) text.resize(255);
    return text;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool IsHexExportName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && name.find("hex", dot + 1) != std::string::npos;
}

ExportResult ExportLog(CLogFile& log, CPelmData& record, const std::string& path, bool hex,
                       ProgressWindow* progress, std::string& error) {
    // A file already there must be one we may overwrite, as a plain create would require.
    if (std::FILE* existing = std::fopen(path.c_str(), "rb")) {
        std::fclose(existing);
        if (std::FILE* writable = std::fopen(path.c_str(), "r+b")) {
            std::fclose(writable);
        } else {
            error = FileError("Cannot create", path, errno);
            return ExportResult::Failed;
        }
    }
    const std::string scratch = path + ".partial";
    std::remove(scratch.c_str());
    File out(std::fopen(scratch.c_str(), "wbx"));
    if (!out) {
        error = FileError("Cannot create", path, errno);
        return ExportResult::Failed;
    }

    std::vector<char> block(kBlock);
    std::size_t used = 0;
    bool written = true;
    int writeError = 0;
    auto drain = [&] {
        if (used != 0 && std::fwrite(block.data(), 1, used, out.get()) != used) {
            written = false;
            writeError = errno;
        }
        used = 0;
    };

    log.SeekToBegin();
    std::uint64_t records = 0;
    bool cancelled = false;
    while (written && record.ReadRecord(log)) {
        if (block.size() - used < kMaxAsciiLineSize) drain();
        used +=
            hex ? record.FormatHex(block.data() + used) : record.FormatAscii(block.data() + used);
        if (++records % kRecordsPerStep == 0 && progress != nullptr &&
            !progress->Step(records * kLogRecordSize)) {
            cancelled = true;
            break;
        }
    }
    if (!cancelled) drain();
    const bool closed = std::fclose(out.release()) == 0;
    if (!closed && writeError == 0) writeError = errno;
    if (cancelled || !written || !closed) {
        std::remove(scratch.c_str());
        if (cancelled) return ExportResult::Cancelled;
        error = FileError("Cannot write", path, writeError != 0 ? writeError : EIO);
        return ExportResult::Failed;
    }
    if (std::rename(scratch.c_str(), path.c_str()) != 0) {
        error = FileError("Cannot create", path, errno);
        std::remove(scratch.c_str());
        return ExportResult::Failed;
    }
    return ExportResult::Done;
}

}  // namespace pelm

#include "document/PelmDoc.h"

namespace pelm {

namespace {

// Below this many log bytes (about 2 s of work at worst) no progress window is shown.
constexpr std::uint64_t kProgressFrom = 40ULL * 250000;

}  // namespace

void CPelmDoc::OnExport() {
    FileChoice choice;
    choice.title = "Export";
    choice.filter = "Tidewicker ASCII (*.s2k);;Tidewicker HEX (*.hex)";
    choice.defaultExtension = "txt";
    const std::optional<std::string> chosen = m_ui.ChooseSaveFile(choice);
    if (!chosen) return;
    const bool hex = IsHexExportName(*chosen);

    std::uint64_t size = 0;
    {
        auto lock = Lock();
        if (!m_pLogFile) return;
        size = m_pLogFile->Size();
    }
    std::unique_ptr<ProgressWindow> progress;
    if (size >= kProgressFrom) progress = m_ui.BeginProgress("Exporting " + *chosen, size);

    std::string error;
    ExportResult result = ExportResult::Done;
    {
        auto lock = Lock();
        if (!m_pLogFile) return;
        m_bExporting = true;
        result = ExportLog(*m_pLogFile, *m_pRecord, *chosen, hex, progress.get(), error);
        m_bExporting = false;
    }
    progress.reset();
    if (result == ExportResult::Failed) m_ui.MessageBox(error);
}

}  // namespace pelm
