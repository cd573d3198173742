#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "display/XyzArray.h"
#include "system/Clock.h"

namespace pelm {

// UTC calendar time as a record keeps it: eight 16-bit fields, millisecond resolution.
struct SystemTime {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

// One sounding record as the log file holds it: 40 bytes, little-endian, no gaps.
struct LOGRECORD {
    SystemTime stTime;
    double dX = 0.0;
    double dY = 0.0;
    float fZ = 0.0F;
    std::int16_t nValue = 0;
    std::uint8_t bType = 0;
    std::uint8_t bQA = 0;
};

static_assert(sizeof(SystemTime) == 16);
static_assert(offsetof(LOGRECORD, dX) == 16);
static_assert(offsetof(LOGRECORD, dY) == 24);
static_assert(offsetof(LOGRECORD, fZ) == 32);
static_assert(offsetof(LOGRECORD, nValue) == 36);
static_assert(offsetof(LOGRECORD, bType) == 38);
static_assert(offsetof(LOGRECORD, bQA) == 39);
static_assert(sizeof(LOGRECORD) == 40);

// A record's UTC time as milliseconds since 1970-01-01T00:00:00Z. Fields past their calendar
// range that a valid record may hold (hour 24, 31 February) carry into the next day or month.
std::int64_t RecordMilliseconds(const SystemTime& time);

// Record types.
constexpr std::uint8_t REC_DEPTH = 0x10;
constexpr std::uint8_t REC_POSITION = 0x20;
constexpr std::uint8_t REC_LATLONG = 0x21;
constexpr std::uint8_t REC_EVENT = 0x80;

constexpr std::size_t kLogRecordSize = 40;
// A HEX export line: the type prefix, 40 cells of "%2X " and CR LF.
constexpr std::size_t kHexLineSize = 2 + kLogRecordSize * 3 + 2;
// Room for the longest ASCII export line: coordinates up to the largest double in full.
constexpr std::size_t kMaxAsciiLineSize = 1024;

class CLogFile;
using LogRecordBytes = std::array<std::uint8_t, kLogRecordSize>;

// The current sounding record the document fills for each depth, fix and event, appends to the
// log and reads back in replay and export. Every fill takes the UTC time it is given.
class CPelmData {
  public:
    CPelmData() = default;
    explicit CPelmData(const UtcTime& now);

    void SetDepth(double depth, double pitch, double roll, double heave, int qa,
                  const UtcTime& now);
    void SetPosition(double x, double y, double elevation, bool geographic, const UtcTime& now);
    void SetPositionDepth(double depth);
    void SetEvent(std::uint16_t eventNo, const UtcTime& now);
    void GetDepth(double& depth, double& pitch, double& roll, double& heave, int& qa) const;
    bool IsValid() const;

    const LOGRECORD& Record() const { return m_record; }
    // The record's position, depth and time, for the plan.
    TrackFix TrackPoint() const {
        return {m_record.dX, m_record.dY, m_record.nValue, RecordMilliseconds(m_record.stTime)};
    }

    // Appends the record at the end of the log; false when the file did not take all of it.
    bool AppendRecord(CLogFile& file) const;
    // Reads the next valid record at the file's read position. After a block that is not a
    // valid record the reader moves on one byte at a time, so a damaged or torn record costs
    // itself and at most the record it runs into. False at the end of the file.
    bool ReadRecord(CLogFile& file);
    // One ASCII export line, or nothing for an invalid record or a type without a letter.
    // Returns the bytes written to out, which holds at least kMaxAsciiLineSize.
    std::size_t FormatAscii(char* out) const;
    // One HEX export line of exactly kHexLineSize bytes.
    std::size_t FormatHex(char* out) const;
    bool WriteAscii(std::FILE* out) const;
    bool WriteHex(std::FILE* out) const;

    // The record's 40 bytes in file order, and back.
    LogRecordBytes ToBytes() const;
    void FromBytes(std::span<const std::uint8_t, kLogRecordSize> bytes);

    // Whole centimetres of the depth as written, toward zero (2.01 gives 201, 2.017 gives 201);
    // in 16 bits: beyond -327.68 m and 327.67 m the depth saturates rather than
    // wrapping, and a depth that is not a number is kept as 0.
    static std::int16_t DepthCentimetres(double depth);

  private:
    void SetTime(const UtcTime& now);

    LOGRECORD m_record;
};

}  // namespace pelm
