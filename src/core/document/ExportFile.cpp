#include "document/ExportFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "document/Export.h"
#include "document/PelmData.h"
#include "document/PlainFile.h"
#include "system/ErrorText.h"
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

bool ExportProgress::Report(int pass, std::uint64_t records) {
    return m_window->Step((static_cast<std::uint64_t>(pass) * m_size + records * kLogRecordSize) /
                          m_passes);
}

ExportFile::ExportFile() : m_block(kBlock) {}

ExportFile::~ExportFile() {
    Discard();
}

bool ExportFile::Open(const std::string& path, const std::string& logPath, std::string& error) {
    error = ExportTargetProblem(path, logPath);
    if (!error.empty()) return false;
    // A file already there must be one we may overwrite, as a plain create would require. It
    // is a regular file by now, which opens without waiting.
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) {
        if (std::FILE* writable = std::fopen(path.c_str(), "r+b")) {
            std::fclose(writable);
        } else {
            error = FileError("Cannot create", path, SystemErrorText(errno));
            return false;
        }
    }
    const std::string scratch = ScratchPath(path);
    std::remove(scratch.c_str());
    m_out.reset(std::fopen(scratch.c_str(), "wbx"));
    if (!m_out) {
        error = FileError("Cannot create", path, SystemErrorText(errno));
        return false;
    }
    m_path = path;
    m_scratch = scratch;
    m_used = 0;
    m_writeError = 0;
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
    errno = 0;
    if (m_used != 0 && m_writeError == 0 && m_out &&
        std::fwrite(m_block.data(), 1, m_used, m_out.get()) != m_used) {
        m_writeError = errno != 0 ? errno : EIO;
    }
    m_used = 0;
}

bool ExportFile::Commit(std::string& error) {
    if (!m_out) return false;
    Drain();
    const bool closed = std::fclose(m_out.release()) == 0;
    if (!closed && m_writeError == 0) m_writeError = errno != 0 ? errno : EIO;
    if (m_writeError != 0) {
        error = FileError("Cannot write", m_path, SystemErrorText(m_writeError));
        Discard();
        return false;
    }
    if (std::string reason; !RenameOver(m_scratch, m_path, reason)) {
        error = FileError("Cannot create", m_path, reason);
        Discard();
        return false;
    }
    m_scratch.clear();
    return true;
}

void ExportFile::Discard() {
    m_out.reset();
    if (!m_scratch.empty()) std::remove(m_scratch.c_str());
    m_scratch.clear();
    m_used = 0;
}

}  // namespace pelm
