#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pelm {

// The open log file: 40-byte records back to back, appended while logging and read back by
// replay and export. Every append goes to the end of the file and reaches the system at once.
// This portable form uses the C library only; the platform adds an exclusive open and a flush
// to the device by overriding Open and Flush.
class CLogFile {
  public:
    static constexpr std::uint64_t kWholeFile = UINT64_MAX;

    CLogFile() = default;
    virtual ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Opens for reading and appending, creating the file when it is absent and keeping what it
    // holds. On failure returns false and ErrorText() names the file and the system's reason.
    virtual bool Open(const std::string& path);
    // Opens a log that must exist, for reading only (export), through a handle of its own.
    // Reading ends after the first size bytes, so records appended after the caller took the
    // size are left to the next export. Anything but a regular file is refused unopened.
    bool OpenForReading(const std::string& path, std::uint64_t size = kWholeFile);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Reads up to data.size() bytes at the read position; fewer only at the end of the file.
    std::size_t Read(std::span<std::uint8_t> data);
    // Writes the bytes at the end of the file in one piece. A write the system takes only in
    // part is cut back off the file, so the log never ends in a torn record; false then.
    bool Append(std::span<const std::uint8_t> data);
    void SeekToBegin();
    void SeekToEnd();
    // The file's length in bytes; the read position stays where it was.
    std::uint64_t Size();
    // Hands buffered bytes to the system (and, where the platform can, to the device).
    virtual bool Flush();
    // The device half of a flush, to run without the document lock since a slow card can take
    // a long time over it. It keeps a handle of its own, so it stays safe to run after the file
    // is closed. Nothing (the portable form) when there is no device step.
    class DeviceSync {
      public:
        virtual ~DeviceSync() = default;
        // False with the reason when the device refused the data.
        virtual bool Run(std::string& error) = 0;
    };
    virtual std::unique_ptr<DeviceSync> BeginDeviceSync() { return nullptr; }

    const std::string& Path() const { return m_path; }
    // The last failure, naming the file and the system's reason; at most 255 characters.
    const std::string& ErrorText() const { return m_error; }

  protected:
    // Cuts the file back to size after a failed write; the portable form cannot.
    virtual bool Truncate(std::uint64_t size);
    void SetError(const std::string& what, int error);
    // The same with the system's reason as text, for platforms whose errors are not numbers of
    // the C library.
    void SetErrorReason(const std::string& what, const std::string& reason);
    // The stream runs unbuffered so that every append reaches the system in one write; reads
    // go through the file's own buffer instead.
    void UseStream(std::FILE* file);
    // Puts the stream at the file's end and notes where that is; false when the system fails.
    bool FindEnd();

    std::FILE* m_file = nullptr;
    // False for a device such as a terminal or /dev/full: it takes records but has none to
    // give back, and reading it would never reach an end.
    bool m_readable = true;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_bufferAt = 0;
    std::size_t m_bufferEnd = 0;
    // Where reading stops: the file's length when the reader took it, or the whole file.
    std::uint64_t m_readEnd = kWholeFile;
    // The stream stands at the file's end, m_end, since the last append (or FindEnd). This
    // object is the log's one writer, so the next append needs no seek.
    bool m_atEnd = false;
    std::uint64_t m_end = 0;
    std::string m_path;
    std::string m_error;
};

// Makes the log file object the platform provides.
using LogFileFactory = std::function<std::unique_ptr<CLogFile>()>;

}  // namespace pelm
