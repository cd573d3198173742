#include "document/Archive.h"

#include <algorithm>
#include <bit>

namespace pelm {

namespace {

// Object tags of the archive.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000;
// A string length of this 16-bit value after the FF byte marks the wide form.
constexpr std::uint16_t kWideStringMark = 0xFFFE;

constexpr const char* kUnexpected = "Unexpected file format.";

}  // namespace

void CArchive::Put(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) m_out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t CArchive::Take(int bytes) {
    if (Remaining() < static_cast<std::size_t>(bytes)) throw ArchiveError(kUnexpected);
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= std::uint64_t{static_cast<unsigned char>(m_in[m_at++])} << (8 * i);
    }
    return value;
}

void CArchive::RequireRoom(std::uint64_t count, std::size_t itemSize) const {
    if (itemSize != 0 && count > Remaining() / itemSize) throw ArchiveError(kUnexpected);
}

void CArchive::WriteInt(std::int32_t value) {
    Put(static_cast<std::uint32_t>(value), 4);
}

void CArchive::WriteDouble(double value) {
    Put(std::bit_cast<std::uint64_t>(value), 8);
}

void CArchive::WriteByte(std::uint8_t value) {
    Put(value, 1);
}

void CArchive::WriteCount(std::uint32_t count) {
    if (count < 0xFFFF) {
        Put(count, 2);
    } else {
        Put(0xFFFF, 2);
        Put(count, 4);
    }
}

void CArchive::WriteString(std::string_view text) {
    const std::uint64_t length = text.size();
    if (length < 0xFF) {
        Put(length, 1);
    } else if (length < 0xFFFE) {
        Put(0xFF, 1);
        Put(length, 2);
    } else {
        Put(0xFF, 1);
        Put(0xFFFF, 2);
        Put(length, 4);
    }
    m_out.append(text);
}

std::uint64_t CArchive::ClassIndex(std::string_view name) const {
    for (const ArchivedClass& c : m_classes) {
        if (c.name == name) return c.index;
    }
    return 0;
}

void CArchive::WriteObjectTag(const ArchiveClass& type) {
    const std::uint64_t classIndex = ClassIndex(type.name);
    if (classIndex == 0) {
        Put(kNewClassTag, 2);
        Put(type.schema, 2);
        Put(type.name.size(), 2);
        m_out.append(type.name);
        m_classes.push_back({std::string(type.name), m_nextIndex++});
    } else if (classIndex < kBigObjectTag) {
        Put(kClassTag | classIndex, 2);
    } else {
        Put(kBigObjectTag, 2);
        Put(kBigClassTag | classIndex, 4);
    }
    // The object itself takes the next index.
    ++m_nextIndex;
}

std::int32_t CArchive::ReadInt() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Take(4)));
}

double CArchive::ReadDouble() {
    return std::bit_cast<double>(Take(8));
}

std::uint8_t CArchive::ReadByte() {
    return static_cast<std::uint8_t>(Take(1));
}

std::uint32_t CArchive::ReadCount() {
    const auto count = static_cast<std::uint32_t>(Take(2));
    return count != 0xFFFF ? count : static_cast<std::uint32_t>(Take(4));
}

std::uint64_t CArchive::ReadStringLength(bool& wide) {
    std::uint64_t length = Take(1);
    if (length < 0xFF) return length;
    length = Take(2);
    if (length == kWideStringMark && !wide) {
        // The wide form repeats the length encoding, counting 16-bit characters.
        wide = true;
        return ReadStringLength(wide);
    }
    if (length < 0xFFFF) return length;
    return Take(4);
}

std::string CArchive::ReadString() {
    bool wide = false;
    const std::uint64_t length = ReadStringLength(wide);
    const std::size_t unit = wide ? 2 : 1;
    RequireRoom(length, unit);
    std::string text;
    if (!wide) {
        text.assign(m_in.substr(m_at, length));
        m_at += length;
        return text;
    }
    // 8-bit text is Latin-1 here: a character beyond it becomes '?', as a code page would
    // show what it cannot hold.
    text.reserve(length);
    for (std::uint64_t i = 0; i < length; ++i) {
        const auto c = static_cast<std::uint16_t>(Take(2));
        text.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    }
    return text;
}

void CArchive::ReadObjectTag(const ArchiveClass& type) {
    std::uint64_t classIndex = 0;
    const auto tag = static_cast<std::uint16_t>(Take(2));
    if (tag == kNewClassTag) {
        const auto schema = static_cast<std::uint16_t>(Take(2));
        const auto length = static_cast<std::size_t>(Take(2));
        RequireRoom(length, 1);
        const std::string_view name = m_in.substr(m_at, length);
        m_at += length;
        if (name != type.name || schema != type.schema) throw ArchiveError(kUnexpected);
        classIndex = m_nextIndex++;
        m_classes.push_back({std::string(name), classIndex});
    } else if (tag == kBigObjectTag) {
        const std::uint64_t big = Take(4);
        // Without the class bit it refers to an earlier object: a point is never shared.
        if ((big & kBigClassTag) == 0) throw ArchiveError(kUnexpected);
        classIndex = big & ~std::uint64_t{kBigClassTag};
    } else if ((tag & kClassTag) != 0) {
        classIndex = tag & ~kClassTag;
    } else {
        // No object, or a second reference to an earlier one: neither is a point.
        throw ArchiveError(kUnexpected);
    }
    // A reference must name a class read before; every class read is the one expected.
    const bool known = std::any_of(m_classes.begin(), m_classes.end(),
                                   [&](const ArchivedClass& c) { return c.index == classIndex; });
    if (!known) throw ArchiveError(kUnexpected);
    ++m_nextIndex;
}

}  // namespace pelm
