// The status page's server on real sockets: 127.0.0.1 for the box itself, 127.0.0.2 standing
// in for an address on the boat's network, where every request needs the token.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <memory>
#include <vector>

#include "HttpRequests.h"
#include "WebFrames.h"
#include "WebServer.h"
#include "WebToken.h"

namespace pelm::test {
namespace {

constexpr const char* kToken = "c2VjcmV0LXRva2VuLWZvci10ZXN0cw";
constexpr const char* kStatus = "{\"depth\":{\"m\":12.34}}";

class Page {
  public:
    Page(const std::string& address, const std::string& token) : m_address(address) {
        m_port = FreePort(address);
        std::string error;
        m_started = m_server.Start({address, m_port}, token, error);
        EXPECT_TRUE(m_started) << error;
        m_frames.Publish({kStatus, {"[1,12.34]"}, {}, false});
    }
    // A request for path with the extra header lines given, each ending in CR LF.
    std::string Get(const std::string& path, const std::string& headers = {}) const {
        return Exchange(m_address, m_port,
                        "GET " + path + " HTTP/1.1\r\nHost: " + m_address + "\r\n" + headers +
                            "Connection: close\r\n\r\n");
    }
    const std::string& Address() const { return m_address; }
    int Port() const { return m_port; }
    WebFrames& Frames() { return m_frames; }

  private:
    std::string m_address;
    int m_port = 0;
    WebFrames m_frames;
    WebServer m_server{m_frames};
    bool m_started = false;
};

const std::string kBearer = std::string("Authorization: Bearer ") + kToken + "\r\n";
const std::string kCookie = std::string("Cookie: theme=dark; pelmlog_token=") + kToken + "\r\n";

struct Case {
    const char* name;
    std::string path;
    std::string headers;
    int status;
};

TEST(WebServer, EveryRequestOnTheBoatsNetworkNeedsTheToken) {
    Page page("127.0.0.2", kToken);
    const Case cases[] = {
        {"no token", "/status.json", "", 401},
        {"no token, the page", "/", "", 401},
        {"no token, the stream", "/events", "", 401},
        {"wrong token in the address", "/?token=c2VjcmV0LXRva2VuLWZvci10ZXN0cX", "", 401},
        {"token cut short", "/?token=c2VjcmV0LXRva2VuLWZvci10ZXN0", "", 401},
        {"wrong bearer", "/status.json", "Authorization: Bearer wrong-token-wrong-token\r\n", 401},
        {"wrong cookie", "/status.json", "Cookie: pelmlog_token=wrong-token-wrong\r\n", 401},
        {"token as a basic password", "/status.json",
         std::string("Authorization: Basic ") + kToken + "\r\n", 401},
        {"bearer", "/status.json", kBearer, 200},
        {"cookie", "/status.json", kCookie, 200},
        {"cookie, the page", "/", kCookie, 200},
        {"cookie, the script", "/app.js", kCookie, 200},
        {"cookie, nothing there", "/etc/passwd", kCookie, 404},
    };
    for (const Case& c : cases) {
        const std::string answer = page.Get(c.path, c.headers);
        EXPECT_EQ(StatusOf(answer), c.status) << c.name << "\n" << answer;
        if (c.status == 401) {
            EXPECT_EQ(answer.find(kStatus), std::string::npos) << c.name;
            EXPECT_EQ(HeaderOf(answer, "WWW-Authenticate"), "Bearer realm=\"pelmlog\"") << c.name;
        }
    }
    EXPECT_NE(page.Get("/status.json", kBearer).find(kStatus), std::string::npos);
}

TEST(WebServer, TheFirstVisitWithTheTokenLeavesACookieAndAnAddressWithoutIt) {
    Page page("127.0.0.2", kToken);
    const std::string answer = page.Get(std::string("/?token=") + kToken);
    EXPECT_EQ(StatusOf(answer), 303) << answer;
    EXPECT_EQ(HeaderOf(answer, "Location"), "/");
    EXPECT_EQ(HeaderOf(answer, "Set-Cookie"),
              std::string("pelmlog_token=") + kToken + "; Path=/; HttpOnly; SameSite=Strict");
    // A path of its own is kept; one it does not serve leads to the page.
    EXPECT_EQ(HeaderOf(page.Get(std::string("/status.json?token=") + kToken), "Location"),
              "/status.json");
    EXPECT_EQ(HeaderOf(page.Get(std::string("/%0d%0aX:%20y?token=") + kToken), "Location"), "/");
}

TEST(WebServer, WithoutATokenThePageIsThisComputersAlone) {
    Page page("127.0.0.1", "");
    const std::string answer = page.Get("/");
    ASSERT_EQ(StatusOf(answer), 200) << answer;
    EXPECT_NE(answer.find("<script src=\"app.js\""), std::string::npos);
    // A page elsewhere whose name was pointed at 127.0.0.1 is not served.
    const std::string renamed = Exchange(
        "127.0.0.1", page.Port(),
        "GET /status.json HTTP/1.1\r\nHost: survey.example:80\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusOf(renamed), 403) << renamed;
    const std::string local =
        Exchange("127.0.0.1", page.Port(),
                 "GET /status.json HTTP/1.1\r\nHost: localhost:9000\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusOf(local), 200) << local;
}

TEST(WebServer, EveryAnswerCarriesTheSecurityHeaders) {
    Page page("127.0.0.2", kToken);
    for (const std::string path : {"/", "/app.js", "/status.json", "/nothing"}) {
        for (const std::string& headers : {std::string(), kCookie}) {
            const std::string answer = page.Get(path, headers);
            const std::string csp = HeaderOf(answer, "Content-Security-Policy");
            EXPECT_NE(csp.find("default-src 'none'"), std::string::npos) << path << answer;
            EXPECT_NE(csp.find("script-src 'self'"), std::string::npos) << path;
            EXPECT_EQ(csp.find("unsafe-inline"), std::string::npos) << path;
            EXPECT_EQ(HeaderOf(answer, "X-Content-Type-Options"), "nosniff") << path;
            EXPECT_EQ(HeaderOf(answer, "Referrer-Policy"), "no-referrer") << path;
            EXPECT_EQ(HeaderOf(answer, "Cache-Control"), "no-store") << path;
        }
    }
    // The page itself holds no script or style of its own.
    const std::string html = page.Get("/", kCookie);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_EQ(html.find("<style"), std::string::npos);
    EXPECT_EQ(html.find("style=\""), std::string::npos);
    EXPECT_EQ(HeaderOf(page.Get("/app.js", kCookie), "Content-Type"),
              "text/javascript; charset=utf-8");
}

TEST(WebServer, ThePageIsReadOnly) {
    Page page("127.0.0.2", kToken);
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        const std::string answer =
            Exchange(page.Address(), page.Port(),
                     std::string(method) + " /status.json HTTP/1.1\r\nHost: x\r\n" + kBearer +
                         "Content-Length: 2\r\nConnection: close\r\n\r\n{}");
        EXPECT_EQ(StatusOf(answer), 405) << method << "\n" << answer;
        EXPECT_EQ(HeaderOf(answer, "Allow"), "GET, HEAD") << method;
    }
    const std::string head = Exchange(
        page.Address(), page.Port(),
        "HEAD /status.json HTTP/1.1\r\nHost: x\r\n" + kBearer + "Connection: close\r\n\r\n");
    EXPECT_EQ(StatusOf(head), 200) << head;
}

// Each request is refused, and the server goes on serving.
TEST(WebServer, OversizedAndMalformedRequestsAreRefusedWithoutHarm) {
    Page page("127.0.0.2", kToken);
    const std::string huge(200 * 1024, 'a');
    const struct {
        const char* name;
        std::string request;
    } requests[] = {
        {"a header of 200 KB",
         "GET / HTTP/1.1\r\nConnection: close\r\nX-Big: " + huge + "\r\n\r\n"},
        {"an address of 200 KB", "GET /" + huge + " HTTP/1.1\r\nConnection: close\r\n\r\n"},
        {"a body of 1 GB announced", "GET /status.json HTTP/1.1\r\nHost: x\r\n" + kBearer +
                                         "Connection: close\r\nContent-Length: 1073741824\r\n\r\n" +
                                         huge},
        {"a body of 2 bytes", "GET /status.json HTTP/1.1\r\nHost: x\r\n" + kBearer +
                                  "Connection: close\r\nContent-Length: 2\r\n\r\n{}"},
        {"a thousand headers", "GET / HTTP/1.1\r\nConnection: close\r\n" +
                                   [] {
                                       std::string many;
                                       for (int i = 0; i < 1000; ++i)
                                           many += "X-" + std::to_string(i) + ": y\r\n";
                                       return many;
                                   }() +
                                   "\r\n"},
        {"no request line", "\r\n\r\n"},
        {"garbage", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + "\r\n\r\n"},
        {"no version", "GET /\r\n\r\n"},
        {"an unknown version", "GET / HTTP/7.5\r\nConnection: close\r\n\r\n"},
        {"a bad chunked body", "GET / HTTP/1.1\r\nHost: x\r\n" + kBearer +
                                   "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
        {"a line feed alone", "GET / HTTP/1.1\nConnection: close\n\n"},
    };
    // All at once, as an attacker would send them; each answered or dropped on its own.
    std::vector<std::future<std::string>> answers;
    for (const auto& r : requests) {
        answers.push_back(std::async(std::launch::async, [&page, &r] {
            return Exchange(page.Address(), page.Port(), r.request);
        }));
    }
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const std::string answer = answers[i].get();
        const int status = StatusOf(answer);
        // Refused with a client error, or the connection closed without an answer.
        EXPECT_TRUE(status == 0 || (status >= 400 && status < 500)) << requests[i].name << "\n"
                                                                    << answer.substr(0, 300);
        EXPECT_EQ(answer.find(kStatus), std::string::npos) << requests[i].name;
    }
    EXPECT_EQ(StatusOf(page.Get("/status.json", kBearer)), 200);
}

TEST(WebServer, AtMostEightPagesFollowTheLogger) {
    Page page("127.0.0.2", kToken);
    std::vector<std::unique_ptr<Connection>> streams;
    for (int i = 0; i < WebFrames::kMaxStreams; ++i) {
        streams.push_back(std::make_unique<Connection>(page.Address(), page.Port()));
        streams.back()->Send("GET /events HTTP/1.1\r\nHost: x\r\n" + kBearer + "\r\n");
        const std::string first = streams.back()->Receive("\n\n");
        ASSERT_EQ(StatusOf(first), 200) << i << first;
        EXPECT_EQ(HeaderOf(first, "Content-Type"), "text/event-stream");
        EXPECT_NE(first.find("event: whole\ndata: {\"status\":" + std::string(kStatus) +
                             ",\"profile\":[[1,12.34]],\"track\":[],\"newTrack\":true}"),
                  std::string::npos)
            << first;
    }
    EXPECT_EQ(StatusOf(page.Get("/events", kBearer)), 503);
    // The page itself and the status are still served.
    EXPECT_EQ(StatusOf(page.Get("/status.json", kBearer)), 200);
    streams.pop_back();
    bool room = false;
    for (int tries = 0; tries < 50 && !room; ++tries) {
        Connection c(page.Address(), page.Port());
        c.Send("GET /events HTTP/1.1\r\nHost: x\r\n" + kBearer + "\r\n");
        room = StatusOf(c.Receive("\n\n")) == 200;
        if (!room) ::usleep(100000);
    }
    EXPECT_TRUE(room) << "a stream closed leaves room for another";
}

TEST(WebServer, APortInUseIsRefusedNotShared) {
    Page page("127.0.0.2", kToken);
    WebFrames frames;
    WebServer second(frames);
    std::string error;
    EXPECT_FALSE(second.Start({"127.0.0.2", page.Port()}, kToken, error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.2:" + std::to_string(page.Port()) +
                         " for the status page (in use, or not an address of this computer)");
}

TEST(WebFrames, AStreamNotReadIsEmptiedAndCountedThenSentTheWholePicture) {
    WebFrames frames;
    const auto slow = frames.Join();
    const auto quick = frames.Join();
    ASSERT_TRUE(slow && quick);
    EXPECT_EQ(frames.Next(*slow, std::chrono::milliseconds(0))->substr(0, 12), "event: whole");
    EXPECT_EQ(frames.Next(*quick, std::chrono::milliseconds(0))->substr(0, 12), "event: whole");
    // The slow stream's queue holds eight; the ninth frame empties it.
    for (int i = 0; i < 9; ++i) {
        frames.Publish(
            {"{\"n\":" + std::to_string(i) + "}", {"[" + std::to_string(i) + ",1]"}, {}, false});
        const std::string event = *frames.Next(*quick, std::chrono::milliseconds(0));
        EXPECT_EQ(event, "event: update\ndata: {\"status\":{\"n\":" + std::to_string(i) +
                             "},\"profile\":[[" + std::to_string(i) +
                             ",1]],\"track\":[],\"newTrack\":false}\n\n");
    }
    EXPECT_EQ(frames.Dropped(), 9u);
    EXPECT_EQ(*frames.Next(*slow, std::chrono::milliseconds(0)),
              "event: whole\ndata: {\"status\":{\"n\":8},\"profile\":[[0,1],[1,1],[2,1],[3,1],"
              "[4,1],[5,1],[6,1],[7,1],[8,1]],\"track\":[],\"newTrack\":true}\n\n");
    EXPECT_EQ(*frames.Next(*slow, std::chrono::milliseconds(0)), "");
    frames.Close();
    EXPECT_FALSE(frames.Next(*slow, std::chrono::milliseconds(0)).has_value());
}

TEST(WebToken, TheTokenFileHoldsOneUsableToken) {
    const struct {
        const char* contents;
        const char* token;  // nullptr: refused
    } cases[] = {
        {"0123456789abcdef\n", "0123456789abcdef"},
        {"  0123456789abcdef-._~+/=  \r\nsecond line\n", "0123456789abcdef-._~+/="},
        {"0123456789abcde\n", nullptr},
        {"0123456789 abcdef\n", nullptr},
        {"0123456789abcdef;x\n", nullptr},
        {"", nullptr},
    };
    const std::string path = ::testing::TempDir() + "web-token";
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary) << c.contents;
        std::string error;
        const auto token = ReadWebToken(path, error);
        if (c.token) {
            EXPECT_EQ(token, std::optional<std::string>(c.token)) << c.contents << error;
        } else {
            EXPECT_FALSE(token) << c.contents;
            EXPECT_NE(error.find(path), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(ReadWebToken(path + ".missing", error));
    EXPECT_EQ(error, "cannot read the token file " + path + ".missing");
}

TEST(WebToken, CookiesAndComparisons) {
    EXPECT_EQ(CookieValue("a=1; pelmlog_token=abc; b=2", "pelmlog_token"), "abc");
    EXPECT_EQ(CookieValue("pelmlog_token=abc", "pelmlog_token"), "abc");
    EXPECT_EQ(CookieValue("xpelmlog_token=abc", "pelmlog_token"), "");
    EXPECT_EQ(CookieValue("", "pelmlog_token"), "");
    EXPECT_TRUE(SameToken("abcdef", "abcdef"));
    EXPECT_FALSE(SameToken("abcdeg", "abcdef"));
    EXPECT_FALSE(SameToken("abcde", "abcdef"));
    EXPECT_FALSE(SameToken("abcdefg", "abcdef"));
    EXPECT_FALSE(SameToken("", "abcdef"));
}

}  // namespace
}  // namespace pelm::test
