/*
 * Moves a log record between its byte form in a log file and two text forms, an ASCII line and a
 * hex dump line. ReadRecord reads a record and, where the bytes do not validate, slides forward
 * one byte at a time until they do. FormatAscii and FormatHex fill a caller's buffer and return
 * its length; WriteAscii and WriteHex pass that buffer to a C stream.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "document/LogFile.h"
#include "document/PelmData.h"
#include "parse/NumberText.h"

namespace pelm {

bool CPelmData::AppendRecord(CLogFile& file) const {
    const LogRecordBytes bytes = ToBytes();
    return file.Append(bytes);
}

bool CPelmData::ReadRecord(CLogFile& file) {
    LogRecordBytes block{};
    if (file.Read(block) != kLogRecordSize) return false;
    // A failed check drops the first byte and reads one more, so records shifted by stray bytes
    // are found again; the end of the file ends the search with false.
    for (;;) {
        FromBytes(block);
        if (IsValid()) return true;
        std::memmove(block.data(), block.data() + 1, kLogRecordSize - 1);
        if (file.Read(std::span(block).last(1)) != 1) return false;
    }
}

// Returns 0, with nothing usable in out, for an unknown record type or an invalid record.
std::size_t CPelmData::FormatAscii(char* out) const {
    const LOGRECORD& r = m_record;
    char letter = 0;
    int coordinateWidth = 8;
    int coordinatePrecision = 2;
    switch (r.bType) {
        case REC_DEPTH:
            letter = 'D';
            break;
        case REC_POSITION:
            letter = 'P';
            break;
        case REC_EVENT:
            letter = 'E';
            break;
        case REC_LATLONG:
            letter = 'L';
            coordinateWidth = 12;
            coordinatePrecision = 7;
            break;
        default:
            return 0;
    }
    if (!IsValid()) return 0;
    char* p = out;
    *p++ = letter;
    *p++ = ' ';
    p = PutFixed(p, r.dX, coordinateWidth, coordinatePrecision);
    *p++ = ' ';
    p = PutFixed(p, r.dY, coordinateWidth, coordinatePrecision);
    *p++ = ' ';
    p = PutFixed(p, static_cast<double>(r.fZ), 6, 2);
    *p++ = ' ';
    // nValue is held in hundredths: 1234 is written as " 12.34".
    p = PutFixed(p, r.nValue / 100.0, 6, 2);
    // The fifth number is a place Tidewicker keeps for a second depth; it is always 0.00.
    std::memcpy(p, "   0.00 ", 8);
    p += 8;
    p = PutInt(p, r.bQA, 3);
    *p++ = ' ';
    const SystemTime& t = r.stTime;
    for (std::uint16_t field : {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute}) {
        p = PutInt(p, field, 0);
        *p++ = ' ';
    }
    // The milliseconds become the fraction of the seconds: 7 s and 250 ms give "  7.25".
    p = PutFixed(p, t.wSecond + t.wMilliseconds / 1000.0, 6, 2);
    *p++ = '\r';
    *p++ = '\n';
    return static_cast<std::size_t>(p - out);
}

std::size_t CPelmData::FormatHex(char* out) const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char* p = out;
    // Unlike the ASCII line, a record of unknown type is still dumped, marked '?'.
    char letter = '?';
    switch (m_record.bType) {
        case REC_DEPTH:
            letter = 'D';
            break;
        case REC_POSITION:
            letter = 'P';
            break;
        case REC_LATLONG:
            letter = 'L';
            break;
        case REC_EVENT:
            letter = 'E';
            break;
        default:
            break;
    }
    *p++ = letter;
    *p++ = ' ';
    for (std::uint8_t byte : ToBytes()) {
        // "%2X": a value below 0x10 is padded with a space, not a zero.
        *p++ = byte < 0x10 ? ' ' : kHex[byte >> 4];
        *p++ = kHex[byte & 0x0F];
        *p++ = ' ';
    }
    *p++ = '\r';
    *p++ = '\n';
    return static_cast<std::size_t>(p - out);
}

bool CPelmData::WriteAscii(std::FILE* out) const {
    char line[kMaxAsciiLineSize];
    const std::size_t length = FormatAscii(line);
    // A record FormatAscii skips writes nothing and still counts as written.
    return length == 0 || std::fwrite(line, 1, length, out) == length;
}

bool CPelmData::WriteHex(std::FILE* out) const {
    char line[kHexLineSize];
    const std::size_t length = FormatHex(line);
    return std::fwrite(line, 1, length, out) == length;
}

}  // namespace pelm
