#include "document/LogFile.h"

namespace pelm {

CLogFile::~CLogFile() { Close(); }

bool CLogFile::Open(const std::string& path) {
    Close();
    // Existing records are kept: open for update, creating the file only when absent.
    m_file = std::fopen(path.c_str(), "r+b");
    if (m_file == nullptr) m_file = std::fopen(path.c_str(), "w+b");
    return m_file != nullptr;
}

void CLogFile::Close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void CLogFile::SeekToBegin() {
    if (m_file != nullptr) std::fseek(m_file, 0, SEEK_SET);
}

void CLogFile::SeekToEnd() {
    if (m_file != nullptr) std::fseek(m_file, 0, SEEK_END);
}

void CLogFile::Flush() {
    if (m_file != nullptr) std::fflush(m_file);
}

}  // namespace pelm
