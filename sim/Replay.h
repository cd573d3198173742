#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "LineSource.h"

namespace pelm::sim {

// A captured text file played back, one sentence a line. A line may begin with "[SECONDS] ":
// a time stamp in seconds from any fixed moment (the start of the capture, or the epoch), one
// blank, then the sentence; a line without a well-formed stamp is all sentence. Stamped lines
// go out when as many seconds have passed since the start as since the first stamp; a line
// without a stamp goes out `interval` seconds after the line before; "as fast" sends each line
// as soon as the one before is out. Time never runs backwards: an earlier stamp goes out at
// once. A line stamped later after the first than the longest run is skipped with a warning.
// A line longer than kLongestLine bytes means the file is not a capture of sentences (a binary
// file, /dev/zero): the replay ends there with a failure.
class Replay final : public LineSource {
  public:
    static constexpr std::size_t kLongestLine = 4096;

    // Warnings about skipped lines go to `warnings`.
    Replay(const std::string& path, double interval, bool asFast, std::ostream& warnings);
    ~Replay() override;
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    double NextDue() const override;
    std::vector<OutgoingLine> TakeDue() override;
    long Taken() const override { return m_taken; }
    bool BackToBack() const override { return m_asFast; }
    std::string Failure() const override { return m_failure; }

  private:
    // Reads ahead to the next sentence and works out when it is due.
    void ReadAhead();
    // The next line of the file without its line feed; false at its end or on a failure.
    bool ReadLine(std::string& line);
    bool Fail(const std::string& why);

    std::string m_path;
    int m_fd = -1;
    std::string m_buffer;
    bool m_atEnd = false;
    long m_lineNumber = 0;
    std::ostream& m_warnings;
    std::string m_failure;

    double m_interval;
    bool m_asFast;
    std::optional<std::string> m_next;
    std::optional<double> m_firstStamp;
    double m_due = 0.0;
    bool m_first = true;
    long m_taken = 0;
};

}  // namespace pelm::sim
