// --web and its token file on the headless logger's command line.
#include <gtest/gtest.h>

#include <sstream>

#include "LoggerOptions.h"

namespace pelm::test {
namespace {

TEST(WebOptions, ThePageListensOnThisComputerUnlessAnAddressAndATokenAreGiven) {
    const struct {
        std::vector<std::string> args;
        const char* address;
        int port;
        const char* tokenFile;
    } taken[] = {
        {{"--web", "8080"}, "127.0.0.1", 8080, ""},
        {{"--web", "127.0.0.1:65535"}, "127.0.0.1", 65535, ""},
        {{"--web", "192.168.1.20:80", "--web-token-file", "/run/token"},
         "192.168.1.20",
         80,
         "/run/token"},
        {{"--web-token-file", "t", "--web", "0.0.0.0:8080"}, "0.0.0.0", 8080, "t"},
    };
    for (const auto& t : taken) {
        std::ostringstream out;
        std::ostringstream err;
        const ParsedOptions parsed = ParseLoggerOptions(t.args, LoggerProgram::Headless, out, err);
        ASSERT_FALSE(parsed.exitCode) << t.args[1] << err.str();
        ASSERT_TRUE(parsed.options.web) << t.args[1];
        EXPECT_EQ(parsed.options.web->address, t.address);
        EXPECT_EQ(parsed.options.web->port, t.port);
        EXPECT_EQ(parsed.options.webTokenFile, t.tokenFile);
    }

    const char* const kWebNeeds =
        "pelmlog-headless: --web needs [ADDRESS:]PORT with a numeric IPv4 address, e.g. 8080 or "
        "192.168.1.20:8080";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } refused[] = {
        {{"--web", "192.168.1.20:8080"},
         "pelmlog-headless: --web 192.168.1.20:8080 opens the page beyond this computer: it "
         "needs --web-token-file FILE, the token every phone must give\n"},
        {{"--web", "127.0.0.2:8080"},
         "pelmlog-headless: --web 127.0.0.2:8080 opens the page beyond this computer: it needs "
         "--web-token-file FILE, the token every phone must give\n"},
        {{"--web-token-file", "t"}, "pelmlog-headless: --web-token-file needs --web\n"},
        {{"--web", "0"}, std::string(kWebNeeds) + ", not \"0\"\n"},
        {{"--web", "70000"}, std::string(kWebNeeds) + ", not \"70000\"\n"},
        {{"--web", "boat.local:8080"}, std::string(kWebNeeds) + ", not \"boat.local:8080\"\n"},
        {{"--web", ":8080"}, std::string(kWebNeeds) + ", not \":8080\"\n"},
        {{"--web", "8080", "--web-token-file", "--json"},
         "pelmlog-headless: --web-token-file needs a file name, not \"--json\"\n"},
    };
    for (const auto& r : refused) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(ParseLoggerOptions(r.args, LoggerProgram::Headless, out, err).exitCode, 2)
            << r.message;
        EXPECT_EQ(err.str(), r.message);
    }
    // The window has no page of its own on the command line.
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ParseLoggerOptions({"--web", "8080"}, LoggerProgram::Window, out, err).exitCode, 2);
    EXPECT_NE(err.str().find("pelmlog: unknown option \"--web\""), std::string::npos);
}

}  // namespace
}  // namespace pelm::test
