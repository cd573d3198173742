/*
 * Publishes a pseudo-terminal under a stable path through a symbolic link, and removes that link
 * on destruction only if it still points at the same target.
 */
#include "PortLink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pelm::sim {

PortLink::~PortLink() {
    if (m_path.empty()) return;
    char points[4096];
    // readlink does not terminate the text, so its length comes from the returned size; a link
    // retargeted by another run is left in place.
    const ssize_t size = ::readlink(m_path.c_str(), points, sizeof points);
    if (size >= 0 && std::string(points, static_cast<std::size_t>(size)) == m_target) {
        ::unlink(m_path.c_str());
    }
}

bool PortLink::Publish(const std::string& target, const std::string& path, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = path + " exists and is not a symbolic link";
        return false;
    }
    // Made beside the path and renamed over it, so the path never points nowhere.
    const std::string fresh = path + ".pelmlog-sim-" + std::to_string(::getpid());
    if (::symlink(target.c_str(), fresh.c_str()) != 0 ||
        ::rename(fresh.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        ::unlink(fresh.c_str());
        return false;
    }
    m_target = target;
    m_path = path;
    return true;
}

}  // namespace pelm::sim
