#pragma once

#include <cstdio>
#include <string>

namespace pelm {

// The open log file: 40-byte records back to back, appended while logging and read in replay.
class CLogFile {
public:
    CLogFile() = default;
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    void SeekToBegin();
    void SeekToEnd();
    void Flush();

private:
    std::FILE* m_file = nullptr;
};

}  // namespace pelm
