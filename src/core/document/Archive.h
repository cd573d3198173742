#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pelm {

// A settings file that cannot be what it claims to be: it ends early, names another class or
// schema, or refers to something it never defined. The surveyor sees "Unexpected file format.".
class ArchiveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A class of archived objects as the file names it.
struct ArchiveClass {
    std::string_view name;
    std::uint16_t schema;
};

// The settings file's binary archive: little-endian primitives written field by field, counts
// and strings in their short and long length forms, and objects behind class tags. A storing
// archive fills a byte buffer; a loading archive reads one and throws ArchiveError on bytes
// that do not fit, never reading or allocating past what the file holds.
class CArchive {
  public:
    // A storing archive.
    CArchive() = default;
    // A loading archive over bytes that outlive it.
    explicit CArchive(std::string_view bytes) : m_loading(true), m_in(bytes) {}

    bool IsStoring() const { return !m_loading; }
    bool IsLoading() const { return m_loading; }
    // What a storing archive has written.
    const std::string& Bytes() const { return m_out; }
    // Bytes a loading archive has not read yet.
    std::size_t Remaining() const { return m_in.size() - m_at; }

    void WriteInt(std::int32_t value);
    void WriteDouble(double value);
    void WriteByte(std::uint8_t value);
    void WriteCount(std::uint32_t count);
    void WriteString(std::string_view text);
    // Starts an object of the class: the class record the first time, a reference after.
    void WriteObjectTag(const ArchiveClass& type);

    std::int32_t ReadInt();
    double ReadDouble();
    std::uint8_t ReadByte();
    std::uint32_t ReadCount();
    // An 8-bit string; the wide form is accepted and brought down to 8 bits.
    std::string ReadString();
    // Reads an object's tag, which must name the given class with its schema.
    void ReadObjectTag(const ArchiveClass& type);

    // Writes the value when storing, reads it when loading. A flag is kept as an int.
    void Exchange(std::int32_t& value) { IsStoring() ? WriteInt(value) : void(value = ReadInt()); }
    void Exchange(double& value) { IsStoring() ? WriteDouble(value) : void(value = ReadDouble()); }
    void Exchange(std::uint8_t& value) {
        IsStoring() ? WriteByte(value) : void(value = ReadByte());
    }
    void Exchange(std::string& text) {
        IsStoring() ? WriteString(text) : void(text = ReadString());
    }
    void Exchange(bool& flag) {
        IsStoring() ? WriteInt(flag ? 1 : 0) : void(flag = ReadInt() != 0);
    }

    // Fails unless a count of items, each taking at least itemSize bytes, fits in what is left.
    void RequireRoom(std::uint64_t count, std::size_t itemSize) const;

  private:
    void Put(std::uint64_t value, int bytes);
    std::uint64_t Take(int bytes);
    std::uint64_t ReadStringLength(bool& wide);

    bool m_loading = false;
    std::string m_out;
    std::string_view m_in;
    std::size_t m_at = 0;
    // The archive index a class of this name was given, 0 when none was.
    std::uint64_t ClassIndex(std::string_view name) const;

    // Archive indexes run from 1 over each class and each object in the order met; only the
    // classes' indexes are kept.
    struct ArchivedClass {
        std::string name;
        std::uint64_t index;
    };
    std::vector<ArchivedClass> m_classes;
    std::uint64_t m_nextIndex = 1;
};

}  // namespace pelm
