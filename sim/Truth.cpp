/*
 * Formats the truth records as one JSON object a line. Head opens each record with its type and
 * time to three places, and Tail closes it, adding the fault name when there is one. TruthFile
 * writes and flushes each record as it is given.
 */
#include "Truth.h"

#include <cerrno>
#include <cstring>

namespace pelm::sim {

namespace {

// Text longer than the 64-byte buffer is cut by snprintf.
std::string Number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Head(const char* type, double seconds) {
    return std::string("{\"type\":\"") + type + "\",\"t\":" + Number("%.3f", seconds);
}

std::string Tail(std::optional<Fault> fault) {
    return fault ? std::string(",\"fault\":\"") + FaultName(*fault) + "\"}" : std::string("}");
}

}  // namespace

// For example: {"type":"sounding","t":1.500,"depth":12.34,"qa":100}.
std::string SoundingTruth(double seconds, const SounderLine& line, std::optional<Fault> fault) {
    return Head("sounding", seconds) + ",\"depth\":" + Number("%.2f", line.depth) +
           ",\"qa\":" + std::to_string(line.qa) + Tail(fault);
}

std::string FixTruth(double seconds, const FixReading& reading, bool geographic,
                     std::optional<Fault> fault) {
    const char* xy = geographic ? "%.9f" : "%.3f";
    return Head("fix", seconds) + ",\"x\":" + Number(xy, reading.x) +
           ",\"y\":" + Number(xy, reading.y) + ",\"z\":" + Number("%.3f", reading.z) +
           ",\"qa\":" + std::to_string(reading.qa) + Tail(fault);
}

std::string NoFixTruth(double seconds) {
    return Head("fix", seconds) + Tail(Fault::NoFix);
}

// The silence length is in seconds, to three places.
std::string DropoutTruth(const char* type, double seconds, double silence) {
    return Head(type, seconds) + ",\"silent\":" + Number("%.3f", silence) + Tail(Fault::Dropout);
}

TruthFile::~TruthFile() {
    if (m_file != nullptr) std::fclose(m_file);
}

bool TruthFile::Open(const std::string& path, std::string& error) {
    // Mode "w" empties any existing file.
    m_file = std::fopen(path.c_str(), "w");
    if (m_file == nullptr) error = path + ": " + std::strerror(errno);
    return m_file != nullptr;
}

void TruthFile::Write(const std::string& line) {
    // Without an open file, records are dropped, so runs without a truth path need no checks.
    if (m_file == nullptr) return;
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

}  // namespace pelm::sim
