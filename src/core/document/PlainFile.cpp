/*
 * Reads regular files in blocks through a callback, and replaces files through a ReplacementFile's
 * open, write and commit steps. Both build their error text with FileError.
 */
#include "document/PlainFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "system/ErrorText.h"
#include "system/ReplacementFile.h"

namespace pelm {

namespace {

// For example, ("Cannot read", "a.dlo", "it is not a file") gives "Cannot read a.dlo:\nit is not a
// file."
std::string FileError(const char* what, const std::string& path, const std::string& reason) {
    return std::string(what) + " " + path + ":\n" + reason + ".";
}

}  // namespace

bool ReadRegularFile(const std::string& path,
                     const std::function<bool(std::string_view block)>& take, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code code;
    // The status follows symbolic links, so a link to a regular file is accepted, while a missing
    // path fails here with the system's reason.
    const fs::file_status status = fs::status(path, code);
    if (code) {
        error = FileError("Cannot read", path, SystemErrorText(code.value()));
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = FileError("Cannot read", path, "it is not a file");
        return false;
    }
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = FileError("Cannot read", path, SystemErrorText(errno));
        return false;
    }
    // The 16 KiB buffer lives on the stack and is reused for each block.
    char block[1 << 14];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        // A take that returns false stops reading early and still counts as success.
        if (!take(std::string_view(block, got))) return true;
    }
    // A short read ends the loop both at end of file and on error; ferror tells the two apart.
    if (std::ferror(file.get())) {
        error = FileError("Cannot read", path, SystemErrorText(errno));
        return false;
    }
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error) {
    ReplacementFile file;
    std::string reason;
    // The steps short-circuit: the first one that fails supplies the reason, and Commit runs only
    // after the whole write succeeded.
    if (!file.Open(path, reason) || !file.Write(bytes, reason) || !file.Commit(reason)) {
        error = FileError("Cannot write", path, reason);
        return false;
    }
    return true;
}

}  // namespace pelm
