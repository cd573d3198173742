#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "Faults.h"
#include "GpsSentences.h"
#include "SounderSentences.h"

namespace pelm::sim {

// The ground truth: one JSON object a line for every sentence that went out whole, with the
// values a logger must read from it and the simulated seconds since the start ("t"). A sentence
// that went out damaged carries "fault" with the fault's name, and its values where the damage
// left them in the line; a dropout is noted once, with how long the silence lasts.

std::string SoundingTruth(double seconds, const SounderLine& line,
                          std::optional<Fault> fault = std::nullopt);
// Geographic readings in decimal degrees to nine places, grid readings in metres to three.
std::string FixTruth(double seconds, const FixReading& reading, bool geographic,
                     std::optional<Fault> fault = std::nullopt);
std::string NoFixTruth(double seconds);
// `type` is "sounding" or "fix": the kind of sentence that falls silent.
std::string DropoutTruth(const char* type, double seconds, double silence);

// The truth file, written a line at a time so a run cut short leaves whole lines.
class TruthFile {
  public:
    TruthFile() = default;
    ~TruthFile();
    TruthFile(const TruthFile&) = delete;
    TruthFile& operator=(const TruthFile&) = delete;

    // False, with the reason in `error`, when the file cannot be written.
    bool Open(const std::string& path, std::string& error);
    void Write(const std::string& line);

  private:
    std::FILE* m_file = nullptr;
};

}  // namespace pelm::sim
