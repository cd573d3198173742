#include "WebServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "WebAssets.h"
#include "WebFrames.h"
#include "WebToken.h"

namespace pelm {

namespace {

using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;

constexpr const char* kCookie = "pelmlog_token";
// One thread a page following the logger, and a few for pages loading and scripts asking.
constexpr std::size_t kThreads = WebFrames::kMaxStreams + 4;
// Nothing the page asks for carries a body; one announced is refused before it is read.
constexpr std::size_t kLongestBody = 1024;
// A connection that says nothing for this long is let go: each holds one of kThreads.
constexpr time_t kTimeoutSeconds = 3;
// A page waiting for frames is sent a comment this often, so a browser gone is noticed.
constexpr std::chrono::milliseconds kIdleEvent{2000};

const char* const kPaths[] = {"/", "/app.js", "/style.css", "/status.json", "/events"};

httplib::Headers SecurityHeaders() {
    return {
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
         "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
    };
}

// The host a request names, without its port: "192.168.1.20", "localhost", "[::1]".
std::string HostName(const std::string& host) {
    if (host.starts_with('[')) return host.substr(0, host.find(']') + 1);
    return host.substr(0, host.find(':'));
}

bool KnownPath(const std::string& path) {
    for (const char* known : kPaths) {
        if (path == known) return true;
    }
    return false;
}

void Refuse(Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content(why + "\n", "text/plain; charset=utf-8");
}

}  // namespace

struct WebServer::Impl {
    explicit Impl(WebFrames& f) : frames(f) {}

    // Methods, the page's host and the token, before any route; Handled when refused.
    HandlerResponse Admit(const Request& req, Response& res) const {
        if (req.method != "GET" && req.method != "HEAD") {
            res.set_header("Allow", "GET, HEAD");
            Refuse(res, 405, "The status page is read-only: GET and HEAD only.");
            return HandlerResponse::Handled;
        }
        if (req.has_header("Transfer-Encoding") ||
            (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0")) {
            Refuse(res, 413, "No request to the status page carries a body.");
            return HandlerResponse::Handled;
        }
        if (token.empty()) {
            // Without a token the page is this computer's alone; a page from elsewhere that
            // renames its host to 127.0.0.1 is not served.
            const std::string host = HostName(req.get_header_value("Host"));
            if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") {
                Refuse(res, 403, "This status page answers to 127.0.0.1 or localhost only.");
                return HandlerResponse::Handled;
            }
            return HandlerResponse::Unhandled;
        }
        if (req.has_param("token") && SameToken(req.get_param_value("token"), token)) {
            // The token leaves the address bar and the history; the cookie carries it from now.
            res.set_header("Set-Cookie", std::string(kCookie) + "=" + token +
                                             "; Path=/; HttpOnly; SameSite=Strict");
            res.set_redirect(KnownPath(req.path) ? req.path : "/", 303);
            return HandlerResponse::Handled;
        }
        const std::string authorization = req.get_header_value("Authorization");
        const bool bearer = authorization.starts_with("Bearer ") &&
                            SameToken(std::string_view(authorization).substr(7), token);
        const std::string cookie = CookieValue(req.get_header_value("Cookie"), kCookie);
        if (bearer || (!cookie.empty() && SameToken(cookie, token))) {
            return HandlerResponse::Unhandled;
        }
        res.set_header("WWW-Authenticate", "Bearer realm=\"pelmlog\"");
        Refuse(res, 401,
               "This status page needs its token: open it once as /?token=TOKEN, the token "
               "being the one in the logger's token file.");
        return HandlerResponse::Handled;
    }

    void Asset(const char* path, const WebAsset& asset) {
        server.Get(path, [&asset](const Request&, Response& res) {
            res.set_content(asset.bytes.data(), asset.bytes.size(), asset.type);
        });
    }

    void Events(const Request&, Response& res) {
        auto stream = frames.Join();
        if (!stream) {
            res.set_header("Retry-After", "10");
            Refuse(res, 503, "Too many pages follow the logger already.");
            return;
        }
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, stream](std::size_t, httplib::DataSink& sink) {
                std::optional<std::string> event = frames.Next(*stream, kIdleEvent);
                if (!event) return false;
                if (event->empty()) *event = ": waiting for the logger\n\n";
                return sink.write(event->data(), event->size());
            },
            [this, stream](bool) { frames.Leave(stream); });
    }

    void Routes() {
        server.set_default_headers(SecurityHeaders());
        server.set_pre_routing_handler(
            [this](const Request& req, Response& res) { return Admit(req, res); });
        Asset("/", WebIndexHtml());
        Asset("/app.js", WebAppJs());
        Asset("/style.css", WebStyleCss());
        server.Get("/status.json", [this](const Request&, Response& res) {
            res.set_content(frames.Status(), "application/json");
        });
        server.Get("/events", [this](const Request& req, Response& res) { Events(req, res); });
        server.set_error_handler([](const Request&, Response& res) {
            if (res.body.empty()) {
                res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
            }
        });
    }

    WebFrames& frames;
    std::string token;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> ended = false;
};

WebServer::WebServer(WebFrames& frames) : m_impl(std::make_unique<Impl>(frames)) {}

WebServer::~WebServer() {
    Stop();
}

bool WebServer::Start(const WebListen& listen, const std::string& token, std::string& error) {
    Impl& impl = *m_impl;
    impl.token = token;
    httplib::Server& server = impl.server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    server.set_read_timeout(kTimeoutSeconds);
    server.set_write_timeout(kTimeoutSeconds);
    server.set_keep_alive_timeout(kTimeoutSeconds);
    server.set_keep_alive_max_count(100);
    server.set_payload_max_length(kLongestBody);
    server.set_socket_options([](int socket) {
        // Reuse of the port after a restart, but never two listeners on it at once; and a
        // browser that stops reading holds at most this much of the logger's memory.
        const int yes = 1;
        const int sendBuffer = 64 * 1024;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    });
    impl.Routes();
    if (!server.bind_to_port(listen.address, listen.port)) {
        error = "cannot listen on " + listen.address + ":" + std::to_string(listen.port) +
                " for the status page (in use, or not an address of this computer)";
        return false;
    }
    impl.thread = std::thread([&impl] {
        impl.server.listen_after_bind();
        impl.ended = true;
    });
    // A stop before the thread is listening would go unnoticed by it, and never end it.
    while (!server.is_running() && !impl.ended) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void WebServer::Stop() {
    m_impl->frames.Close();
    m_impl->server.stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

bool WebServerAvailable() {
    return true;
}

}  // namespace pelm
