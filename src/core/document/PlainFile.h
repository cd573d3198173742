#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pelm {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// A C stream closed when it goes out of scope.
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads a regular file from its start, handing each block read to take until the end or until
// take returns false. Anything but a regular file is refused unopened: a pipe would hold the
// logger until someone writes into it, and a device might never end. False with the text the
// surveyor is shown ("Cannot read PATH:\nREASON.") when the file cannot be read.
bool ReadRegularFile(const std::string& path,
                     const std::function<bool(std::string_view block)>& take, std::string& error);

// Writes the bytes in place of the file path names (through links) in one step, so a failed
// save leaves the old file whole. False with "Cannot write PATH:\nREASON." otherwise.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace pelm
