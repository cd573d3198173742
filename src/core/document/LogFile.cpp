#include "document/LogFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "system/ErrorText.h"

namespace pelm {

namespace {

// Records are read 40 at a time and a damaged stretch byte by byte; a buffer of this size
// keeps an export or a resynchronisation to a few system calls per megabyte.
constexpr std::size_t kReadBuffer = 1 << 16;

}  // namespace

CLogFile::~CLogFile() {
    Close();
}

void CLogFile::SetError(const std::string& what, int error) {
    SetErrorReason(what, SystemErrorText(error));
}

void CLogFile::SetErrorReason(const std::string& what, const std::string& reason) {
    m_error = what + " " + m_path + ": " + reason;
    if (m_error.size() > 255) m_error.resize(255);
}

void CLogFile::UseStream(std::FILE* file) {
    m_file = file;
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_buffer.resize(kReadBuffer);
    m_readable = true;
    m_bufferAt = m_bufferEnd = 0;
    m_readEnd = kWholeFile;
    m_atEnd = false;
    m_end = 0;
}

bool CLogFile::Open(const std::string& path) {
    Close();
    m_path = path;
    // Existing records are kept: open for update, creating the file only when absent.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr && errno == ENOENT) file = std::fopen(path.c_str(), "w+b");
    if (file == nullptr) {
        SetError("Cannot open", errno);
        return false;
    }
    UseStream(file);
    return true;
}

bool CLogFile::OpenForReading(const std::string& path, std::uint64_t size) {
    Close();
    m_path = path;
    // Opening a FIFO waits for a writer that may never come; a device may never end.
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        m_error = "Cannot open " + path + ": it is not a regular file.";
        if (m_error.size() > 255) m_error.resize(255);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        SetError("Cannot open", errno);
        return false;
    }
    UseStream(file);
    m_readEnd = size;
    return true;
}

void CLogFile::Close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_bufferAt = m_bufferEnd = 0;
}

std::size_t CLogFile::Read(std::span<std::uint8_t> data) {
    if (m_file == nullptr || !m_readable) return 0;
    m_atEnd = false;
    std::size_t done = 0;
    while (done < data.size()) {
        if (m_bufferAt == m_bufferEnd) {
            m_bufferAt = m_bufferEnd = 0;
            std::size_t want = m_buffer.size();
            if (m_readEnd != kWholeFile) {
                // The stream is unbuffered, so its position is the file's.
                const long at = std::ftell(m_file);
                if (at < 0 || static_cast<std::uint64_t>(at) >= m_readEnd) break;
                want = static_cast<std::size_t>(
                    std::min<std::uint64_t>(want, m_readEnd - static_cast<std::uint64_t>(at)));
            }
            // Records appended since the last read at the end are there to read now.
            std::clearerr(m_file);
            m_bufferEnd = std::fread(m_buffer.data(), 1, want, m_file);
            if (m_bufferEnd == 0) break;
        }
        const std::size_t n = std::min(data.size() - done, m_bufferEnd - m_bufferAt);
        std::memcpy(data.data() + done, m_buffer.data() + m_bufferAt, n);
        m_bufferAt += n;
        done += n;
    }
    return done;
}

bool CLogFile::FindEnd() {
    m_bufferAt = m_bufferEnd = 0;
    std::clearerr(m_file);
    if (std::fseek(m_file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(m_file);
    if (end < 0) return false;
    m_end = static_cast<std::uint64_t>(end);
    m_atEnd = true;
    return true;
}

bool CLogFile::Append(std::span<const std::uint8_t> data) {
    if (m_file == nullptr) return false;
    // The end is asked for only after the open, a read or a seek; appends in a row each cost
    // the one write.
    if (!m_atEnd && !FindEnd()) {
        SetError("Cannot write to", errno);
        return false;
    }
    errno = 0;
    const std::size_t written = std::fwrite(data.data(), 1, data.size(), m_file);
    if (written == data.size()) {
        m_end += data.size();
        return true;
    }
    SetError("Cannot write to", errno != 0 ? errno : EIO);
    if (written > 0) Truncate(m_end);
    // Back at the old end, so the next append covers whatever of this one stayed.
    std::clearerr(m_file);
    m_atEnd = std::fseek(m_file, static_cast<long>(m_end), SEEK_SET) == 0;
    return false;
}

void CLogFile::SeekToBegin() {
    if (m_file == nullptr) return;
    m_bufferAt = m_bufferEnd = 0;
    m_atEnd = false;
    std::clearerr(m_file);
    std::fseek(m_file, 0, SEEK_SET);
}

void CLogFile::SeekToEnd() {
    if (m_file == nullptr) return;
    FindEnd();
}

std::uint64_t CLogFile::Size() {
    if (m_file == nullptr) return 0;
    if (m_atEnd) return m_end;
    const long streamAt = std::ftell(m_file);
    std::clearerr(m_file);
    std::fseek(m_file, 0, SEEK_END);
    const long size = std::ftell(m_file);
    if (streamAt >= 0) {
        const long readAt = streamAt - static_cast<long>(m_bufferEnd - m_bufferAt);
        std::fseek(m_file, readAt, SEEK_SET);
    }
    m_bufferAt = m_bufferEnd = 0;
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

bool CLogFile::Flush() {
    // Nothing waits in the stream: every append was written through.
    return true;
}

bool CLogFile::Truncate(std::uint64_t) {
    return false;
}

}  // namespace pelm
