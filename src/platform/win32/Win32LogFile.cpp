/*
 * Opens the log file on Windows through a Win32 handle and wraps it in a C stream that the shared
 * CLogFile code writes through. It also supplies flushing, cutting the file to a size, and a flush
 * to the device. Open creates a missing file and shares it for reading only, so any other opener
 * asking to write is refused. BeginDeviceSync duplicates the stream's handle into a HandleSync,
 * which then flushes with no further use of the stream. MakeLogFile is the only way these objects
 * are made.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/LogFiles.h"
#include "win32/WindowsError.h"

namespace pelm {

namespace {

// The log on Windows: no other program may write it while it is open here (a second logger is
// refused), though an export or a viewer may read it; flushed to the device on request.
class Win32LogFile : public CLogFile {
  public:
    bool Open(const std::string& path) override;
    bool Flush() override;
    std::unique_ptr<DeviceSync> BeginDeviceSync() override;

  protected:
    bool Truncate(std::uint64_t size) override;

  private:
    // Maps the stream to its descriptor and that descriptor to its Win32 handle; it is usable only
    // while m_file is set.
    HANDLE Handle() const { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_file))); }
};

// A handle of the log's own, so the sync needs nothing of the file object.
class HandleSync : public CLogFile::DeviceSync {
  public:
    HandleSync(HANDLE handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}
    ~HandleSync() override { CloseHandle(m_handle); }
    HandleSync(const HandleSync&) = delete;
    HandleSync& operator=(const HandleSync&) = delete;

    bool Run(std::string& error) override {
        if (FlushFileBuffers(m_handle)) return true;
        error = "Cannot write to " + m_path + ": " + WindowsErrorText(GetLastError());
        if (error.size() > 255) error.resize(255);
        return false;
    }

  private:
    HANDLE m_handle;
    std::string m_path;
};

bool Win32LogFile::Open(const std::string& path) {
    Close();
    m_path = path;
    // OPEN_ALWAYS creates a missing file and opens an existing one without cutting it.
    // FILE_SHARE_READ lets readers in but refuses any opener that asks for write access.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            SetErrorReason("Cannot open", "it is in use by another program.");
        } else {
            SetErrorReason("Cannot open", WindowsErrorText(error));
        }
        return false;
    }
    // m_readable is set only for a disk file; a console, pipe or device opened through this path
    // is not marked readable.
    const bool onDisk = GetFileType(handle) == FILE_TYPE_DISK;
    // From here the descriptor owns the handle, and after _fdopen the stream owns both, so each
    // failure closes only what owns the handle at that point.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        SetErrorReason("Cannot open", "no file descriptor is free");
        return false;
    }
    std::FILE* file = _fdopen(fd, "r+b");
    if (file == nullptr) {
        _close(fd);
        SetErrorReason("Cannot open", "no stream is free");
        return false;
    }
    UseStream(file);
    m_readable = onDisk;
    return true;
}

std::unique_ptr<CLogFile::DeviceSync> Win32LogFile::BeginDeviceSync() {
    // Returns nullptr when no log is open and also when the handle cannot be duplicated.
    if (m_file == nullptr) return nullptr;
    HANDLE own = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), Handle(), GetCurrentProcess(), &own, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return std::make_unique<HandleSync>(own, m_path);
}

bool Win32LogFile::Flush() {
    if (m_file == nullptr) return true;
    // The stream's buffered bytes go to the system first; otherwise FlushFileBuffers would miss
    // them.
    std::fflush(m_file);
    if (FlushFileBuffers(Handle())) return true;
    // Consoles and devices have nothing more to flush.
    const DWORD error = GetLastError();
    if (error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_FUNCTION) return true;
    SetErrorReason("Cannot write to", WindowsErrorText(error));
    return false;
}

bool Win32LogFile::Truncate(std::uint64_t size) {
    if (m_file == nullptr) return false;
    // Pending stream bytes are written before the cut, so a later flush cannot write them past the
    // new end.
    std::fflush(m_file);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile ends the file at the handle's pointer, so the pointer is placed at size first;
    // for example, a size of 0 empties the file.
    return SetFilePointerEx(Handle(), end, nullptr, FILE_BEGIN) && SetEndOfFile(Handle());
}

}  // namespace

std::unique_ptr<CLogFile> MakeLogFile() {
    return std::make_unique<Win32LogFile>();
}

}  // namespace pelm
