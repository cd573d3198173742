#include "posix/PosixLogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pelm {

bool PosixLogFile::Open(const std::string& path) {
    Close();
    m_path = path;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetError("Cannot open", errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            m_error = "Cannot open " + path + ": it is in use by another program.";
            if (m_error.size() > 255) m_error.resize(255);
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
    m_readable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    return true;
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

std::unique_ptr<CLogFile> MakePosixLogFile() {
    return std::make_unique<PosixLogFile>();
}

}  // namespace pelm
