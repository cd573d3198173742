// The real pelmlog-headless serving its status page on 127.0.0.2 while it logs a
// pseudo-terminal: browsers that hold connections open and do nothing, and one that asks for
// the stream and never reads it, must not cost a single line.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "HttpRequests.h"
#include "support/ChildProcess.h"
#include "support/Eventually.h"
#include "support/LoopbackReceiver.h"
#include "support/PseudoTerminal.h"

namespace pelm::test {
namespace {

constexpr const char* kToken = "a0b1c2d3e4f5a6b7c8d9";
constexpr int kLines = 1500;

// The depths of the soundings in the logger's JSON output, in order.
std::vector<std::string> Depths(const std::string& json) {
    static const std::regex kSounding("\"type\":\"sounding\"[^\\n]*\"depth\":([0-9.]+)");
    std::vector<std::string> depths;
    for (std::sregex_iterator i(json.begin(), json.end(), kSounding), end; i != end; ++i) {
        depths.push_back((*i)[1]);
    }
    return depths;
}

std::string DepthText(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 10.0 + i * 0.01);
    return text;
}

TEST(HeadlessWeb, IdleConnectionsAndABrowserThatNeverReadsCostNoLine) {
    const std::string tokenFile = ::testing::TempDir() + "headless-web-token";
    std::ofstream(tokenFile) << kToken << "\n";
    PseudoTerminal sounder;
    LoopbackReceiver datagrams;
    const int port = FreePort("127.0.0.2");
    ChildProcess logger("pelmlog-headless",
                        {PELMLOG_HEADLESS_BINARY, "--port", "1=" + sounder.SlavePath(),
                         "--echo-port", "1", "--echo-line", "115200", "--json", "--dgram-address",
                         "127.0.0.1", "--dgram-port", std::to_string(datagrams.Port()), "--web",
                         "127.0.0.2:" + std::to_string(port), "--web-token-file", tokenFile});
    const std::string bearer = std::string("Authorization: Bearer ") + kToken + "\r\n";
    const std::string status =
        "GET /status.json HTTP/1.1\r\nHost: x\r\n" + bearer + "Connection: close\r\n\r\n";
    ASSERT_TRUE(Eventually([&] { return StatusOf(Exchange("127.0.0.2", port, status)) == 200; }))
        << logger.Both();
    EXPECT_EQ(logger.Errors().find(kToken), std::string::npos) << "the token is never told";

    // Fifty connections that say nothing or half a request, and a stream never read.
    std::vector<std::unique_ptr<Connection>> idle;
    for (int i = 0; i < 50; ++i) {
        idle.push_back(std::make_unique<Connection>("127.0.0.2", port));
        ASSERT_TRUE(idle.back()->Connected()) << i;
        if (i % 2 == 1) idle.back()->Send("GET /status.json HTT");
    }
    Connection neverRead("127.0.0.2", port);
    neverRead.Send("GET /events HTTP/1.1\r\nHost: x\r\n" + bearer + "\r\n");

    // Lines sent before the port opened are purged: one is repeated until it gets through.
    ASSERT_TRUE(Eventually([&] {
        sounder.Send("1 3.45 12.5 0.0 0.0 0.0 100 24\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !Depths(logger.Output()).empty();
    })) << logger.Both();
    const std::size_t before = Depths(logger.Output()).size();
    for (int i = 0; i < kLines; ++i) {
        sounder.Send("1 " + DepthText(i) + " 12.5 0.0 0.0 0.0 100 24\r\n");
        // Bursts of ten lines, as a fast sounder gives them, a few milliseconds apart.
        if (i % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_TRUE(Eventually([&] {
        return Depths(logger.Output()).size() >= before + static_cast<std::size_t>(kLines);
    })) << Depths(logger.Output()).size() - before
        << " of " << kLines << " logged";
    std::vector<std::string> depths = Depths(logger.Output());
    depths.erase(depths.begin(), depths.begin() + static_cast<long>(before));
    while (!depths.empty() && depths.front() == "3.45") depths.erase(depths.begin());
    ASSERT_EQ(depths.size(), static_cast<std::size_t>(kLines));
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(depths[i], DepthText(i)) << "line " << i;

    // The page still answers once the idle connections time out, with the last depth sent.
    std::string answer;
    EXPECT_TRUE(Eventually([&] {
        answer = Exchange("127.0.0.2", port, status);
        return StatusOf(answer) == 200;
    }));
    EXPECT_NE(answer.find("\"depth\":{\"m\":" + DepthText(kLines - 1) + ","), std::string::npos)
        << answer;
    EXPECT_NE(answer.find("{\"type\":\"status\",\"port\":\"sounder\",\"com\":1,"),
              std::string::npos)
        << answer;
    logger.Signal(SIGTERM);
    EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();
}

}  // namespace
}  // namespace pelm::test
