#pragma once

#include <string>
#include <string_view>

namespace pelm {

// A file written whole and then put in the place of the file a path names, in one step, so a
// failed or cancelled write leaves the old file as it was. Every file the programs write whole
// (settings, waypoints, exports) goes through it. The platform layer fills it in:
// - the bytes go to a scratch file of this writer's own, created new beside the target and
//   never through a link, so two writers of one target never share or remove each other's;
// - a path that is a link is followed: the file it names is replaced and the link stays;
// - a target without any write permission is refused, whoever runs the program;
// - the replacement keeps the target's permissions, and reaches the device before the rename.
// The reasons given are the system's words, without the file's name.
class ReplacementFile {
  public:
    ReplacementFile() = default;
    // Removes the scratch file unless Commit put it in place.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Checks the target and creates the scratch file; false with the reason otherwise.
    bool Open(const std::string& path, std::string& reason);
    // Adds the bytes to the scratch file; false with the reason when the system took less.
    bool Write(std::string_view bytes, std::string& reason);
    // Puts the scratch file in the target's place; false with the reason, the scratch file
    // removed and the target left as it was, otherwise.
    bool Commit(std::string& reason);
    // Drops the scratch file, leaving the target as it was.
    void Discard();

    // The file that is replaced: the path, or the file it names through links.
    const std::string& Target() const { return m_target; }
    // The scratch file while one is open, else empty.
    const std::string& Scratch() const { return m_scratch; }

  private:
    std::string m_target;
    std::string m_scratch;
    int m_file = -1;
    // The permissions the replacement takes: the old file's, or those of a new file.
    unsigned m_mode = 0;
    // The old file's owner, kept where the system lets us.
    long long m_owner = -1;
    long long m_group = -1;
};

}  // namespace pelm
