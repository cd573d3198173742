#pragma once

#include <string>

namespace pelm::sim {

// A symbolic link that publishes a pseudo-terminal under a stable path, so a logger's set-up
// can name the same port every run. Removed when it goes, if it still points where it did.
class PortLink {
  public:
    PortLink() = default;
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // False, with the reason in `error`, when the link cannot be made. A link left at the path
    // by an earlier run is replaced; anything else there is left alone and refused.
    bool Publish(const std::string& target, const std::string& path, std::string& error);

  private:
    std::string m_target;
    std::string m_path;
};

}  // namespace pelm::sim
