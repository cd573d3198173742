#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/ReplacementFile.h"

namespace pelm {

class ProgressWindow;

enum class ExportResult { Done, Cancelled, Failed };

// The text cut to 255 characters, the most an export message runs to, as the log's own do.
std::string LimitedMessage(std::string text);

// Why an export of the log at logPath may not be written to path, or empty. Refused: the log
// itself under any name (a link, a linked folder) and anything there that is not a regular file
// (a device, a FIFO, a folder). Nothing is opened.
std::string ExportTargetProblem(const std::string& path, const std::string& logPath);

// Tells the progress window how far an export is, looking at its Cancel button every
// kRecordsPerStep records: passes over the log, each a share of the log's size bytes (needed
// only from the second pass on). Step gives false once the surveyor cancelled.
class ExportProgress {
  public:
    static constexpr std::uint64_t kRecordsPerStep = 1 << 14;

    explicit ExportProgress(ProgressWindow* window, std::uint64_t passes = 1,
                            std::uint64_t size = 0)
        : m_window(window), m_passes(passes), m_size(size) {}
    // Once per record: records read so far in pass (from 0).
    bool Step(int pass, std::uint64_t records) {
        if (m_window == nullptr || ++m_calls % kRecordsPerStep != 0) return true;
        return Report(pass, records);
    }

  private:
    bool Report(int pass, std::uint64_t records);

    ProgressWindow* m_window;
    std::uint64_t m_passes;
    std::uint64_t m_size;
    std::uint64_t m_calls = 0;
};

// The file an export writes. Text goes into large blocks (one write per megabyte instead of one
// per line) of a replacement file, which takes the target's place only once all of it is
// written: a cancelled or failed export leaves no partial file behind, and two exports to one
// target each put a whole file there.
class ExportFile {
  public:
    // The most a caller may ask Reserve for.
    static constexpr std::size_t kMaxReserve = 64 * 1024;

    // The scratch file goes with the object unless Commit put it in place.
    ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Checks the target as ExportTargetProblem does, then creates the scratch file. False with
    // the reason, naming the file, when the export may not or cannot go there (a read-only
    // target among them).
    bool Open(const std::string& path, const std::string& logPath, std::string& error);
    // Room for at least size bytes (at most kMaxReserve); write into it, then Advance.
    char* Reserve(std::size_t size) {
        if (m_block.size() - m_used < size) Drain();
        return m_block.data() + m_used;
    }
    // Takes what was written into the room Reserve gave, up to end.
    void Advance(const char* end) { m_used = static_cast<std::size_t>(end - m_block.data()); }
    void Put(std::string_view text);
    // False once a write failed; what follows is dropped.
    bool Good() const { return m_writeError.empty(); }
    // Writes what is left and puts the file in the target's place. False with the reason, the
    // scratch file removed, when the file system did not take all of it.
    bool Commit(std::string& error);
    // Drops everything: the scratch file is removed, the target left as it was.
    void Discard();

  private:
    void Drain();

    std::string m_path;
    ReplacementFile m_out;
    std::vector<char> m_block;
    std::size_t m_used = 0;
    // The system's reason for the first write that failed.
    std::string m_writeError;
};

}  // namespace pelm
