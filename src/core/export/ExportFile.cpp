#include "export/ExportFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "document/PelmData.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

constexpr std::size_t kBlock = 1 << 20;

std::string FileError(const char* what, const std::string& path, const std::string& reason) {
    return LimitedMessage(std::string(what) + " " + path + ": " + reason);
}

// Why the export may not put a file at path, or nothing. Only the file's status is asked:
// nothing there is opened, so a FIFO or a device cannot hold the export up.
const char* PlaceProblem(const std::string& path, const std::string& logPath) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::file_status status = fs::status(path, ignored);
    // Absent, or out of reach: creating the file tells the system's reason.
    if (!fs::exists(status)) return nullptr;
    // Renamed over, a device node, FIFO or folder would be replaced by a plain file.
    if (!fs::is_regular_file(status)) return "is not a regular file.";
    // The same file under any name (a link, a linked folder): replaced, the log would be lost,
    // and the open log would go on taking records into a file no longer there.
    if (fs::equivalent(path, logPath, ignored)) return "is the log being exported.";
    return nullptr;
}

}  // namespace

std::string LimitedMessage(std::string text) {
    if (text.size() > 255) text.resize(255);
    return text;
}

std::string ExportTargetProblem(const std::string& path, const std::string& logPath) {
    if (const char* problem = PlaceProblem(path, logPath)) {
        return LimitedMessage("Cannot export to " + path + ": it " + problem);
    }
    return {};
}

bool ExportProgress::Report(int pass, std::uint64_t records) {
    return m_window->Step((static_cast<std::uint64_t>(pass) * m_size + records * kLogRecordSize) /
                          m_passes);
}

ExportFile::ExportFile() : m_block(kBlock) {}

bool ExportFile::Open(const std::string& path, const std::string& logPath, std::string& error) {
    error = ExportTargetProblem(path, logPath);
    if (!error.empty()) return false;
    if (std::string reason; !m_out.Open(path, reason)) {
        error = FileError("Cannot create", path, reason);
        return false;
    }
    m_path = path;
    m_used = 0;
    m_writeError.clear();
    return true;
}

void ExportFile::Put(std::string_view text) {
    while (!text.empty()) {
        const std::size_t part = std::min(text.size(), kMaxReserve);
        char* at = Reserve(part);
        std::memcpy(at, text.data(), part);
        Advance(at + part);
        text.remove_prefix(part);
    }
}

void ExportFile::Drain() {
    if (m_used != 0 && m_writeError.empty()) {
        m_out.Write(std::string_view(m_block.data(), m_used), m_writeError);
    }
    m_used = 0;
}

bool ExportFile::Commit(std::string& error) {
    Drain();
    std::string reason = m_writeError;
    if (reason.empty() && m_out.Commit(reason)) return true;
    error = FileError("Cannot write", m_path, reason);
    Discard();
    return false;
}

void ExportFile::Discard() {
    m_out.Discard();
    m_used = 0;
}

}  // namespace pelm
