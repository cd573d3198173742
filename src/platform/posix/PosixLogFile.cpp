/*
 * Opens the log on POSIX under an exclusive, non-blocking flock and wraps the descriptor in a
 * stdio stream that the base log class writes through. Flush syncs the stream's data to the device
 * in place. BeginDeviceSync instead duplicates the descriptor, so a DeviceSync object can sync
 * later without the stream. Truncate cuts the file back to a given size through the same
 * descriptor. Open must succeed before the others act on the file.
 */
#include "posix/PosixLogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/LogFiles.h"
#include "system/ErrorText.h"

namespace pelm {

bool PosixLogFile::Open(const std::string& path) {
    Close();
    m_path = path;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetError("Cannot open", errno);
        return false;
    }
    // The lock is taken without waiting: when another opener holds it, this open fails at once and
    // is reported as the file being in use.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            SetErrorReason("Cannot open", "it is in use by another program.");
        } else {
            SetError("Cannot open", error);
        }
        return false;
    }
    std::FILE* file = ::fdopen(fd, "r+b");
    if (file == nullptr) {
        SetError("Cannot open", errno);
        ::close(fd);
        return false;
    }
    UseStream(file);
    struct stat status {};
    // Only a regular file counts as readable; a device or pipe named as the log does not.
    m_readable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    return true;
}

namespace {

// A descriptor of the log's own, so the sync needs nothing of the file object.
class FdDataSync : public CLogFile::DeviceSync {
  public:
    FdDataSync(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~FdDataSync() override { ::close(m_fd); }
    FdDataSync(const FdDataSync&) = delete;
    FdDataSync& operator=(const FdDataSync&) = delete;

    bool Run(std::string& error) override {
        if (::fdatasync(m_fd) == 0) return true;
        // Devices and file systems without a sync of their own have nothing more to flush.
        if (errno == EINVAL || errno == EROFS) return true;
        error = "Cannot write to " + m_path + ": " + SystemErrorText(errno);
        if (error.size() > 255) error.resize(255);
        return false;
    }

  private:
    int m_fd;
    std::string m_path;
};

}  // namespace

std::unique_ptr<CLogFile::DeviceSync> PosixLogFile::BeginDeviceSync() {
    if (m_file == nullptr) return nullptr;
    // The duplicate is closed only with its FdDataSync, so it stays open even if the stream is
    // closed before the sync runs.
    const int fd = ::fcntl(::fileno(m_file), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    return std::make_unique<FdDataSync>(fd, m_path);
}

bool PosixLogFile::Flush() {
    if (m_file == nullptr) return true;
    if (::fdatasync(::fileno(m_file)) == 0) return true;
    // Devices and file systems without a sync of their own have nothing more to flush.
    if (errno == EINVAL || errno == EROFS) return true;
    SetError("Cannot write to", errno);
    return false;
}

bool PosixLogFile::Truncate(std::uint64_t size) {
    return m_file != nullptr && ::ftruncate(::fileno(m_file), static_cast<off_t>(size)) == 0;
}

std::unique_ptr<CLogFile> MakeLogFile() {
    return std::make_unique<PosixLogFile>();
}

}  // namespace pelm
