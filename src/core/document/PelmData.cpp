/*
 * Turns soundings, fixes and events into the 40-byte log record and back. The Set methods stamp
 * the record with the given UTC time, store depth in centimetres and heave or elevation in single
 * precision, and set the type. ToBytes and FromBytes copy memory directly on little-endian
 * machines; on other machines they move each field least significant byte first, through
 * ByteWriter and ByteReader.
 */
#include "document/PelmData.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "system/Calendar.h"

namespace pelm {

namespace {

// Heave and elevation are kept in single precision; a value beyond its range becomes an
// infinity of the same sign, as the hardware conversion gives, instead of undefined behaviour.
float ToSingle(double value) {
    // Only finite values are caught here. NaN and infinities go to the cast unchanged.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
        return std::signbit(value) ? -std::numeric_limits<float>::infinity()
                                   : std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

class ByteWriter {
  public:
    explicit ByteWriter(LogRecordBytes& bytes) : m_bytes(bytes) {}
    template <typename Unsigned>
    void Put(Unsigned value) {
        // Each value goes out low byte first at the running offset, so successive Put calls lay
        // fields back to back: Put(std::uint16_t{0x1234}) writes 0x34 and then 0x12.
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
            m_bytes[m_at++] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

  private:
    LogRecordBytes& m_bytes;
    std::size_t m_at = 0;
};

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t, kLogRecordSize> bytes) : m_bytes(bytes) {}
    template <typename Unsigned>
    Unsigned Get() {
        Unsigned value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
            // Byte i goes into bits 8*i, so the bytes 0x34 and 0x12 give 0x1234.
            value = static_cast<Unsigned>(value | (Unsigned{m_bytes[m_at++]} << (8 * i)));
        }
        return value;
    }

  private:
    std::span<const std::uint8_t, kLogRecordSize> m_bytes;
    std::size_t m_at = 0;
};

constexpr std::int64_t kMsPerDay = 86400000;

}  // namespace

std::int64_t RecordMilliseconds(const SystemTime& t) {
    const std::int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    // These are the seconds of the day. Hour 24 gives 86 400 seconds, a whole extra day; 2:03:04
    // gives (2*60+3)*60+4 = 7384.
    const std::int64_t seconds = (std::int64_t{t.wHour} * 60 + t.wMinute) * 60 + t.wSecond;
    return days * kMsPerDay + seconds * 1000 + t.wMilliseconds;
}

CPelmData::CPelmData(const UtcTime& now) {
    SetTime(now);
}

std::int16_t CPelmData::DepthCentimetres(double depth) {
    // Truncation toward zero, of the depth as written: 2.01 is held in binary just below
    // itself, and a depth plus an offset may land a few units of the last place beside the sum
    // written. Within a billionth of a centimetre of a whole number, far finer than any
    // sounder writes, the depth is that number.
    double centimetres = depth * 100.0;
    const double whole = std::round(centimetres);
    // 2.01*100 lands a hair below 201, which is within 1e-9 of 201 and so kept as 201. 2.017*100
    // is 201.7, too far from a whole number, so it truncates to 201, and -1.239 gives -123.
    centimetres = std::abs(centimetres - whole) < 1e-9 ? whole : std::trunc(centimetres);
    // NaN passes through both round and trunc, so it is caught only after them. An infinity turns
    // into NaN in the difference, then truncates back to itself and reaches the clamps.
    if (std::isnan(centimetres)) return 0;
    // The comparisons include the limits themselves: -327.68 m gives -32768 and 327.67 m gives
    // 32767.
    if (centimetres <= std::numeric_limits<std::int16_t>::min()) {
        return std::numeric_limits<std::int16_t>::min();
    }
    if (centimetres >= std::numeric_limits<std::int16_t>::max()) {
        return std::numeric_limits<std::int16_t>::max();
    }
    return static_cast<std::int16_t>(centimetres);
}

void CPelmData::SetTime(const UtcTime& now) {
    SystemTime& t = m_record.stTime;
    t.wYear = static_cast<std::uint16_t>(now.year);
    t.wMonth = static_cast<std::uint16_t>(now.month);
    t.wDayOfWeek = static_cast<std::uint16_t>(now.dayOfWeek);
    t.wDay = static_cast<std::uint16_t>(now.day);
    t.wHour = static_cast<std::uint16_t>(now.hour);
    t.wMinute = static_cast<std::uint16_t>(now.minute);
    t.wSecond = static_cast<std::uint16_t>(now.second);
    t.wMilliseconds = static_cast<std::uint16_t>(now.millisecond);
}

void CPelmData::SetDepth(double depth, double pitch, double roll, double heave, int qa,
                         const UtcTime& now) {
    SetTime(now);
    m_record.dX = pitch;
    m_record.dY = roll;
    m_record.fZ = ToSingle(heave);
    m_record.bType = REC_DEPTH;
    m_record.nValue = DepthCentimetres(depth);
    // Only the low eight bits of qa are kept, so a qa of 257 is stored as 1.
    m_record.bQA = static_cast<std::uint8_t>(qa & 0xFF);
}

void CPelmData::SetPosition(double x, double y, double elevation, bool geographic,
                            const UtcTime& now) {
    SetTime(now);
    m_record.dX = x;
    m_record.dY = y;
    m_record.fZ = ToSingle(elevation);
    // A fix has no depth until SetPositionDepth fills nValue.
    m_record.nValue = 0;
    m_record.bQA = 0;
    m_record.bType = geographic ? REC_LATLONG : REC_POSITION;
}

void CPelmData::SetPositionDepth(double depth) {
    m_record.nValue = DepthCentimetres(depth);
}

void CPelmData::SetEvent(std::uint16_t eventNo, const UtcTime& now) {
    SetTime(now);
    m_record.dX = 0.0;
    m_record.dY = 0.0;
    m_record.fZ = 0.0F;
    m_record.bType = REC_EVENT;
    m_record.bQA = 0;
    // Event numbers above 32767 are stored as negative values in the signed field, with the same
    // bits.
    m_record.nValue = static_cast<std::int16_t>(eventNo);
}

void CPelmData::GetDepth(double& depth, double& pitch, double& roll, double& heave, int& qa) const {
    // The depth comes back from whole centimetres, so 201 gives 2.01 and any part below a
    // centimetre is gone.
    depth = m_record.nValue / 100.0;
    pitch = m_record.dX;
    roll = m_record.dY;
    heave = static_cast<double>(m_record.fZ);
    qa = m_record.bQA;
}

bool CPelmData::IsValid() const {
    const SystemTime& t = m_record.stTime;
    // Hour 24 and day 31 are accepted in every month. Any type from 16 to 128 passes, which covers
    // the four known types and every value between them.
    return t.wYear >= 1990 && t.wYear <= 2100 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= 31 && t.wHour <= 24 && t.wMinute <= 59 && t.wSecond <= 59 &&
           m_record.bType >= 16 && m_record.bType <= 128;
}

LogRecordBytes CPelmData::ToBytes() const {
    LogRecordBytes bytes{};
    // On a little-endian machine the record's memory is the file layout (offsets fixed above).
    if constexpr (std::endian::native == std::endian::little) {
        // The header's static_asserts fix the record at 40 bytes with no gaps, so this raw copy
        // matches the field-by-field layout below.
        std::memcpy(bytes.data(), &m_record, kLogRecordSize);
        return bytes;
    }
    ByteWriter out(bytes);
    const SystemTime& t = m_record.stTime;
    for (std::uint16_t field : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute,
                                t.wSecond, t.wMilliseconds}) {
        out.Put(field);
    }
    out.Put(std::bit_cast<std::uint64_t>(m_record.dX));
    out.Put(std::bit_cast<std::uint64_t>(m_record.dY));
    out.Put(std::bit_cast<std::uint32_t>(m_record.fZ));
    out.Put(std::bit_cast<std::uint16_t>(m_record.nValue));
    out.Put(m_record.bType);
    out.Put(m_record.bQA);
    return bytes;
}

void CPelmData::FromBytes(std::span<const std::uint8_t, kLogRecordSize> bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&m_record, bytes.data(), kLogRecordSize);
        return;
    }
    ByteReader in(bytes);
    SystemTime& t = m_record.stTime;
    for (std::uint16_t* field : {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute,
                                 &t.wSecond, &t.wMilliseconds}) {
        *field = in.Get<std::uint16_t>();
    }
    // bit_cast keeps the exact bit patterns, so every double and float reads back as it was
    // written, NaNs included.
    m_record.dX = std::bit_cast<double>(in.Get<std::uint64_t>());
    m_record.dY = std::bit_cast<double>(in.Get<std::uint64_t>());
    m_record.fZ = std::bit_cast<float>(in.Get<std::uint32_t>());
    m_record.nValue = std::bit_cast<std::int16_t>(in.Get<std::uint16_t>());
    m_record.bType = in.Get<std::uint8_t>();
    m_record.bQA = in.Get<std::uint8_t>();
}

}  // namespace pelm
