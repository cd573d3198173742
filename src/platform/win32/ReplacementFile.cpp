#include "system/ReplacementFile.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "system/ErrorText.h"
#include "win32/WindowsError.h"

namespace pelm {

namespace {

namespace fs = std::filesystem;

// The most links followed from one path.
constexpr int kMaxLinks = 40;
// A scratch name keeps this much of the target's name, so that with its dot and suffix it
// stays within the 255 characters a file name may have.
constexpr std::size_t kNameKept = 200;
// New names tried before giving up, each of 32 random bits.
constexpr int kNameTries = 100;

// Follows path through links to the file it names, which need not exist yet.
std::error_code FollowLinks(fs::path& path) {
    for (int followed = 0; followed < kMaxLinks; ++followed) {
        std::error_code code;
        if (!fs::is_symlink(fs::symlink_status(path, code))) return {};
        fs::path named = fs::read_symlink(path, code);
        if (code) return code;
        path = named.is_absolute() ? named : path.parent_path() / named;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// Why the file at target may not be replaced, or empty.
std::string TargetProblem(const fs::file_status& status) {
    if (!fs::is_regular_file(status)) return "it is not a regular file";
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        return SystemErrorText(EACCES) + ": the file is read-only";
    }
    return {};
}

// A new file of its own beside target, opened for writing only by us; -1 with errno set.
int CreateScratch(const fs::path& target, fs::path& scratch) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::wstring name = L"." + target.filename().wstring().substr(0, kNameKept) + L".";
    std::random_device random;
    for (int tries = 0; tries < kNameTries; ++tries) {
        wchar_t suffix[16];
        swprintf(suffix, 16, L"%08x", static_cast<unsigned>(random()));
        scratch = folder / (name + suffix);
        int descriptor = -1;
        const errno_t error = _wsopen_s(&descriptor, scratch.c_str(),
                                        _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                                        _SH_DENYRW, _S_IREAD | _S_IWRITE);
        if (error == 0) return descriptor;
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

ReplacementFile::~ReplacementFile() {
    Discard();
}

bool ReplacementFile::Open(const std::string& path, std::string& reason) {
    Discard();
    fs::path target(path);
    if (const std::error_code code = FollowLinks(target)) {
        reason = code.message();
        return false;
    }
    std::error_code ignored;
    const fs::file_status status = fs::status(target, ignored);
    if (fs::exists(status)) {
        reason = TargetProblem(status);
        if (!reason.empty()) return false;
    }
    fs::path scratch;
    const int descriptor = CreateScratch(target, scratch);
    if (descriptor < 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    m_file = descriptor;
    m_target = target.string();
    m_scratch = scratch.string();
    return true;
}

bool ReplacementFile::Write(std::string_view bytes, std::string& reason) {
    while (!bytes.empty()) {
        const unsigned part = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 30));
        const int written = _write(m_file, bytes.data(), part);
        if (written <= 0) {
            reason = SystemErrorText(written < 0 ? errno : EIO);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReplacementFile::Commit(std::string& reason) {
    if (m_file < 0) {
        reason = SystemErrorText(EBADF);
        return false;
    }
    int error = _commit(m_file) != 0 ? errno : 0;
    if (_close(m_file) != 0 && error == 0) error = errno;
    m_file = -1;
    if (error != 0) {
        reason = SystemErrorText(error);
        Discard();
        return false;
    }
    // The C library's rename will not replace a file here.
    if (!MoveFileExW(fs::path(m_scratch).c_str(), fs::path(m_target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        reason = WindowsErrorText(GetLastError());
        Discard();
        return false;
    }
    m_scratch.clear();
    return true;
}

void ReplacementFile::Discard() {
    if (m_file >= 0) _close(m_file);
    m_file = -1;
    if (!m_scratch.empty()) _wunlink(fs::path(m_scratch).c_str());
    m_scratch.clear();
}

}  // namespace pelm
