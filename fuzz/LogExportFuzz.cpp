// The log reader and both export forms on any log file. The first byte steers, the rest is the
// log: with bits 0 and 3 set the log comes behind whole records that fill the reader's 64 KiB
// buffer but for 16 bytes, so its records straddle a refill; with bit 2 set it is exported, in
// the HEX form when bit 1 is set.
// Records read: each is valid and is a 40-byte block of the file lying after the one before,
// so never more than the file's length over 40; a file of valid blocks back to back is read
// whole. Each HEX line gives back the record's bytes and each ASCII number is written as the C
// library's "%*.*f" writes it. Export: it finishes, leaves no scratch file, and holds exactly
// the lines of the records read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FuzzCheck.h"
#include "document/LogFile.h"
#include "document/PelmData.h"
#include "export/RawExport.h"
#include "parse/NumberText.h"

namespace {

using pelm::fuzz::Check;
namespace fs = std::filesystem;

constexpr std::size_t kReadBuffer = 1 << 16;

// One scratch folder for the whole run, removed at exit; kept alive until then on purpose.
const fs::path& ScratchDir() {
    static const fs::path* const dir = [] {
        // In memory where the machine offers it: an export renames its file into place.
        std::error_code noShm;
        const fs::path base =
            fs::is_directory("/dev/shm", noShm) ? fs::path("/dev/shm") : fs::temp_directory_path();
        // A name no other run holds: created anew, never taken over.
        std::random_device random;
        fs::path made;
        for (int attempt = 0; attempt < 100 && made.empty(); ++attempt) {
            const fs::path candidate = base / ("pelm-log-fuzz-" + std::to_string(random()));
            std::error_code taken;
            if (fs::create_directory(candidate, taken)) made = candidate;
        }
        if (made.empty()) pelm::fuzz::Fail("scratch folder");
        auto* path = new fs::path(made);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(ScratchDir(), ignored);
        });
        return path;
    }();
    return *dir;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(static_cast<bool>(out), "scratch log written");
}

bool ValidBlock(std::string_view block) {
    pelm::CPelmData record;
    record.FromBytes(std::span<const std::uint8_t, pelm::kLogRecordSize>(
        reinterpret_cast<const std::uint8_t*>(block.data()), pelm::kLogRecordSize));
    return record.IsValid();
}

// "%*.*f" and "%*d" by the library, against the export's own writers.
void CheckNumberWriting(double value, int width, int precision) {
    char fast[400];
    char library[400];
    const std::size_t n =
        static_cast<std::size_t>(pelm::PutFixed(fast, value, width, precision) - fast);
    const int m = std::snprintf(library, sizeof library, "%*.*f", width, precision, value);
    Check(m >= 0 && std::string_view(fast, n) == std::string_view(library, std::size_t(m)),
          "export numbers as %*.*f writes them");
}

void CheckIntWriting(long value, int width) {
    char fast[64];
    char library[64];
    const std::size_t n = static_cast<std::size_t>(pelm::PutInt(fast, value, width) - fast);
    const int m = std::snprintf(library, sizeof library, "%*ld", width, value);
    Check(m >= 0 && std::string_view(fast, n) == std::string_view(library, std::size_t(m)),
          "export integers as %*d writes them");
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The "%2X " cells of a HEX line back into bytes: two upper-case digits, or a blank and one.
bool HexLineHolds(std::string_view line, const pelm::LogRecordBytes& bytes) {
    if (line.size() != pelm::kHexLineSize || line.substr(line.size() - 2) != "\r\n") return false;
    for (std::size_t i = 0; i < pelm::kLogRecordSize; ++i) {
        const std::string_view cell = line.substr(2 + 3 * i, 3);
        const int high = cell[0] == ' ' ? 0 : HexDigit(cell[0]);
        const int low = HexDigit(cell[1]);
        if (high <= 0 && cell[0] != ' ') return false;
        if (low < 0 || cell[2] != ' ' || high * 16 + low != bytes[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t steer = data[0];
    std::string log;
    if ((steer & 9) == 9) {
        // Whole records up to just short of the reader's buffer, so the input straddles a refill.
        pelm::CPelmData filler;
        filler.SetDepth(12.5, 0.0, 0.0, 0.0, 85, pelm::UtcTime{2024, 5, 5, 17, 9, 30, 15, 250});
        const pelm::LogRecordBytes fill = filler.ToBytes();
        while (log.size() + pelm::kLogRecordSize < kReadBuffer) {
            log.append(reinterpret_cast<const char*>(fill.data()), fill.size());
        }
    }
    const std::size_t inputAt = log.size();
    log.append(reinterpret_cast<const char*>(data + 1), size - 1);
    const fs::path logPath = ScratchDir() / "survey.dlo";
    WriteAll(logPath, log);

    pelm::CLogFile file;
    Check(file.OpenForReading(logPath.string()), "scratch log opens");
    Check(file.Size() == log.size(), "log size");

    // Read as replay and export read it, each record set against the file's blocks.
    std::vector<pelm::LogRecordBytes> records;
    std::string hexLines;
    std::string asciiLines;
    pelm::CPelmData record;
    std::size_t searchFrom = 0;
    while (record.ReadRecord(file)) {
        Check(record.IsValid(), "a record read is valid");
        const pelm::LogRecordBytes bytes = record.ToBytes();
        const std::string_view block(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const std::size_t at = std::string_view(log).find(block, searchFrom);
        Check(at != std::string_view::npos, "a record is a block of the file after the last");
        searchFrom = at + pelm::kLogRecordSize;
        records.push_back(bytes);

        char line[pelm::kMaxAsciiLineSize];
        const std::size_t hexSize = record.FormatHex(line);
        hexLines.append(line, hexSize);
        const std::size_t asciiSize = record.FormatAscii(line);
        Check(asciiSize <= pelm::kMaxAsciiLineSize, "ASCII line fits its room");
        asciiLines.append(line, asciiSize);

        // The writing of the values is checked on the input's records; the filler's are alike.
        if (at < inputAt) continue;
        Check(HexLineHolds(std::string_view(hexLines).substr(hexLines.size() - hexSize), bytes),
              "HEX line of the bytes");
        const pelm::LOGRECORD& r = record.Record();
        CheckNumberWriting(r.dX, 8, 2);
        CheckNumberWriting(r.dY, 8, 2);
        CheckNumberWriting(r.dX, 12, 7);
        CheckNumberWriting(r.dY, 12, 7);
        CheckNumberWriting(static_cast<double>(r.fZ), 6, 2);
        CheckNumberWriting(r.nValue / 100.0, 6, 2);
        CheckNumberWriting(r.stTime.wSecond + r.stTime.wMilliseconds / 1000.0, 6, 2);
        CheckIntWriting(r.bQA, 3);
        CheckIntWriting(r.stTime.wYear, 0);
    }
    Check(!record.ReadRecord(file), "nothing more after the end");
    Check(records.size() <= log.size() / pelm::kLogRecordSize, "at most one record a block");

    const bool allValid = log.size() % pelm::kLogRecordSize == 0 && [&] {
        for (std::size_t at = 0; at < log.size(); at += pelm::kLogRecordSize) {
            if (!ValidBlock(std::string_view(log).substr(at, pelm::kLogRecordSize))) return false;
        }
        return true;
    }();
    if (allValid) {
        Check(records.size() == log.size() / pelm::kLogRecordSize, "valid blocks read whole");
    }

    // Every other input is exported, in one form: each export takes a megabyte buffer, which
    // under the sanitizers costs more than all the rest.
    if ((steer & 4) == 0) return 0;
    const bool hex = (steer & 2) != 0;
    const fs::path out = ScratchDir() / (hex ? "survey.hex" : "survey.s2k");
    std::string error;
    pelm::CPelmData reader;
    const pelm::ExportResult result =
        pelm::ExportLog(file, reader, out.string(), hex, nullptr, error);
    Check(result == pelm::ExportResult::Done, "export finishes");
    bool scratchLeft = false;
    for (const auto& entry : fs::directory_iterator(out.parent_path())) {
        scratchLeft = scratchLeft || entry.path().filename().string().front() == '.';
    }
    Check(!scratchLeft, "export leaves no scratch file");
    Check(ReadAll(out) == (hex ? hexLines : asciiLines), "export holds the records' lines");
    return 0;
}
