/*
 * Buffers export text in a 1 MiB block and writes it to an output that replaces the target only
 * when Commit succeeds. Open checks the target and starts the output. Put copies text in pieces of
 * at most kMaxReserve bytes, and Drain writes out the block. Commit reports the first error,
 * discarding the partial output on failure.
 */
#include "document/ExportFile.h"

#include <algorithm>
#include <cstring>

#include "document/Export.h"
#include "document/PelmData.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

constexpr std::size_t kBlock = 1 << 20;

std::string FileError(const char* what, const std::string& path, const std::string& reason) {
    return LimitedMessage(std::string(what) + " " + path + ": " + reason);
}

}  // namespace

std::string LimitedMessage(std::string text) {
    if (text.size() > 255) text.resize(255);
    return text;
}

// Each pass counts as m_size bytes: pass 1 of 2 with half the log's records read reports (m_size +
// m_size/2) / 2, three quarters of m_size.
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
    // After a failed write, later blocks are dropped, so the first error is the one Commit
    // reports.
    if (m_used != 0 && m_writeError.empty()) {
        m_out.Write(std::string_view(m_block.data(), m_used), m_writeError);
    }
    m_used = 0;
}

bool ExportFile::Commit(std::string& error) {
    Drain();
    std::string reason = m_writeError;
    // An earlier failed write skips the output's commit, so the target is never replaced by a file
    // with a gap.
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
