#include "system/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "system/ErrorText.h"

namespace pelm {

namespace {

// The most links followed from one path, as the kernel's own limit before ELOOP.
constexpr int kMaxLinks = 40;
// A scratch name keeps this much of the target's name, so that with its dot and suffix it
// stays within the 255 bytes a file name may have.
constexpr std::size_t kNameKept = 200;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows path through links to the file it names, which need not exist yet; 0, or the
// error number.
int FollowLinks(std::string& path) {
    for (int followed = 0; followed < kMaxLinks; ++followed) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode)) return 0;
        std::vector<char> link(static_cast<std::size_t>(status.st_size) + 256);
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) return errno;
        const std::string named(link.data(), static_cast<std::size_t>(length));
        path = named.front() == '/' ? named : FolderOf(path) + "/" + named;
    }
    return ELOOP;
}

// The permissions a file created now gets. The mask is read rather than set and restored, which
// would change it for a moment for every thread.
mode_t NewFileMode() {
    unsigned mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        }
        std::fclose(status);
    }
    return static_cast<mode_t>(0666 & ~mask);
}

// Why the existing file at target may not be replaced, or empty.
std::string TargetProblem(const std::string& target, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return "it is not a regular file";
    // Root may write anything: the permission bits say what the file's owner meant.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return SystemErrorText(EACCES) + ": the file is read-only";
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return SystemErrorText(errno);
    return {};
}

// Makes the folder's new entry durable; a folder that cannot be synced is no reason to fail.
void SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

ReplacementFile::~ReplacementFile() {
    Discard();
}

bool ReplacementFile::Open(const std::string& path, std::string& reason) {
    Discard();
    std::string target = path;
    if (const int error = FollowLinks(target); error != 0) {
        reason = SystemErrorText(error);
        return false;
    }
    struct stat status {};
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (exists) {
        reason = TargetProblem(target, status);
        if (!reason.empty()) return false;
    }
    // Beside the target, so the rename stays within one file system; hidden, and a new name
    // of its own that no link can stand in for.
    std::string scratch = FolderOf(target) + "/." + NameOf(target).substr(0, kNameKept) + ".XXXXXX";
    const int descriptor = ::mkostemp(scratch.data(), O_CLOEXEC);
    if (descriptor < 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    m_file = descriptor;
    m_target = target;
    m_scratch = scratch;
    m_mode = exists ? status.st_mode & 07777 : NewFileMode();
    m_owner = exists ? status.st_uid : -1;
    m_group = exists ? status.st_gid : -1;
    return true;
}

bool ReplacementFile::Write(std::string_view bytes, std::string& reason) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_file, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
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
    // The owner first: a change of owner drops set-user bits that the mode then puts back.
    // Only root may give a file away; anyone else's refusal leaves the file their own.
    if (m_owner >= 0) {
        [[maybe_unused]] const int given =
            ::fchown(m_file, static_cast<uid_t>(m_owner), static_cast<gid_t>(m_group));
    }
    int error = 0;
    if (::fchmod(m_file, static_cast<mode_t>(m_mode)) != 0 || ::fsync(m_file) != 0) error = errno;
    if (::close(m_file) != 0 && error == 0) error = errno;
    m_file = -1;
    if (error == 0 && ::rename(m_scratch.c_str(), m_target.c_str()) != 0) error = errno;
    if (error != 0) {
        reason = SystemErrorText(error);
        Discard();
        return false;
    }
    m_scratch.clear();
    SyncFolder(FolderOf(m_target));
    return true;
}

void ReplacementFile::Discard() {
    if (m_file >= 0) ::close(m_file);
    m_file = -1;
    if (!m_scratch.empty()) ::unlink(m_scratch.c_str());
    m_scratch.clear();
}

}  // namespace pelm
