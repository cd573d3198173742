#pragma once

#include <memory>
#include <string>

#include "LoggerOptions.h"

namespace pelm {

class WebFrames;

// The live status page over HTTP, read-only: the page and its script and style, built into the
// program; /status.json; and /events, the page's stream of frames (Server-Sent Events). With a
// token, every request must give it: "?token=" once (answered with a cookie), the cookie, or
// "Authorization: Bearer". Only GET and HEAD are served; requests are small and bounded in
// time, and at most WebFrames::kMaxStreams pages follow the logger at once.
class WebServer {
  public:
    explicit WebServer(WebFrames& frames);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens on a thread of its own; false, after saying why in error, when it cannot.
    bool Start(const WebListen& listen, const std::string& token, std::string& error);
    // Ends every stream and stops listening.
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Whether this build has the status page (it needs cpp-httplib).
bool WebServerAvailable();

}  // namespace pelm
