// A build without cpp-httplib (the Windows build): no status page.
#include "WebServer.h"

namespace pelm {

struct WebServer::Impl {};

WebServer::WebServer(WebFrames&) {}
WebServer::~WebServer() = default;

bool WebServer::Start(const WebListen&, const std::string&, std::string& error) {
    error =
        "this build of pelmlog-headless has no status page (--web): it was built without "
        "cpp-httplib";
    return false;
}

void WebServer::Stop() {}

bool WebServerAvailable() {
    return false;
}

}  // namespace pelm
