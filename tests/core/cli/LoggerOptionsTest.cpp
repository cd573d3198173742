#include <gtest/gtest.h>

#include <sstream>

#include "LoggerOptions.h"

namespace pelm::test {
namespace {

// The line of an instrument manual becomes the settings dialog's list indexes: baud 1200,
// 2400, 4800, 9600 … from 0; data 8 bits 0, 7 bits 1; parity None, Odd, Even; stop 1 bit 0.
TEST(LoggerOptions, AnInstrumentsLineBecomesThePortSettings) {
    const struct {
        const char* text;
        int baud;
        int data;
        int parity;
        int stop;
    } cases[] = {
        {"9600", 3, 0, 0, 0},      {"1200,8N1", 0, 0, 0, 0},   {"4800,7E2", 2, 1, 2, 1},
        {"38400,8O1", 5, 0, 1, 0}, {"115200,7N2", 7, 1, 0, 1},
    };
    for (const auto& c : cases) {
        const auto line = ParseLineSettings(c.text);
        ASSERT_TRUE(line.has_value()) << c.text;
        EXPECT_EQ(line->baudIndex, c.baud) << c.text;
        EXPECT_EQ(line->dataIndex, c.data) << c.text;
        EXPECT_EQ(line->parityIndex, c.parity) << c.text;
        EXPECT_EQ(line->stopIndex, c.stop) << c.text;
    }
    for (const char* refused : {"", "9601", "9600,", "9600,8n1", "9600,8N3", "9600,6N1",
                                "9600,8N1,", " 9600", "9600 8N1"}) {
        EXPECT_FALSE(ParseLineSettings(refused).has_value()) << '"' << refused << '"';
    }
}

// Options given override the set-up the settings file brought; what is not given stays.
TEST(LoggerOptions, GivenOptionsOverrideTheSetUp) {
    SurveySetup setup;
    setup.gpsPort.m_port = 4;
    setup.gpsPort.m_baudIndex = 1;
    setup.sounder.m_soundVelocity = 1450;
    LoggerOptions options;
    options.echoPort = 2;
    options.echoLine = LineSettings{5, 1, 2, 1};
    options.gpsPreset = 4;  // GGK
    options.ApplyTo(setup);
    EXPECT_EQ(setup.echoPort.m_port, 2);
    EXPECT_EQ(setup.echoPort.m_baudIndex, 5);
    EXPECT_EQ(setup.echoPort.m_parityIndex, 2);
    EXPECT_EQ(setup.gpsPort.m_port, 4);
    EXPECT_EQ(setup.gpsPort.m_baudIndex, 1);
    EXPECT_EQ(setup.sounder.m_soundVelocity, 1450);
    EXPECT_EQ(setup.parser.m_startId, "GGK");
    EXPECT_EQ(setup.parser.m_qaField, 5);
}

// The window takes its settings file as a plain argument and no headless-only option; a
// second file is refused by name.
TEST(LoggerOptions, TheWindowTakesItsSettingsFileAndNoHeadlessOption) {
    std::ostringstream out;
    std::ostringstream err;
    const ParsedOptions parsed = ParseLoggerOptions(
        {"--dgram-address", "127.0.0.1", "job.dlt", "--log", "day.dlo", "--gps-format", "ATS"},
        LoggerProgram::Window, out, err);
    EXPECT_FALSE(parsed.exitCode.has_value()) << err.str();
    EXPECT_EQ(parsed.options.settingsFile, "job.dlt");
    EXPECT_EQ(parsed.options.address, "127.0.0.1");
    EXPECT_EQ(parsed.options.logFile, "day.dlo");
    EXPECT_EQ(parsed.options.gpsPreset, 6);  // the list's "(ATS)"
    const struct {
        std::vector<std::string> args;
        const char* named;
    } refused[] = {{{"one.dlt", "two.dlt"}, "two.dlt"},
                   {{"--json"}, "--json"},
                   {{"--ticks", "5"}, "--ticks"},
                   // The window keeps this choice in its profile, under Device.
                   {{"--refuse-bad-checksums"}, "--refuse-bad-checksums"}};
    for (const auto& r : refused) {
        std::ostringstream refusal;
        const ParsedOptions second =
            ParseLoggerOptions(r.args, LoggerProgram::Window, out, refusal);
        EXPECT_EQ(second.exitCode, 2) << r.named;
        EXPECT_NE(refusal.str().find(std::string("pelmlog: unknown option \"") + r.named + "\""),
                  std::string::npos)
            << refusal.str();
    }
}

// Both programs take a chart plotter's NMEA depth target as HOST:PORT, the host an IPv4
// address; anything else ends the program with the option and the value named.
TEST(LoggerOptions, TheNmeaDepthTargetIsAnAddressAndAPort) {
    for (const LoggerProgram program : {LoggerProgram::Window, LoggerProgram::Headless}) {
        std::ostringstream out;
        std::ostringstream err;
        const ParsedOptions parsed =
            ParseLoggerOptions({"--nmea-depth", "192.168.1.20:10110"}, program, out, err);
        EXPECT_FALSE(parsed.exitCode.has_value()) << err.str();
        EXPECT_EQ(parsed.options.nmeaDepth, (NmeaDepthTarget{"192.168.1.20", 10110}));
    }
    for (const char* refused :
         {"127.0.0.1", "plotter:10110", "127.0.0.1:0", "127.0.0.1:65536", "1.2.3:10110",
          "256.0.0.1:10110", "127.0.0.1:10110x", ":10110", "127.0.0.01:10110", "127.0.0.1:P"}) {
        std::ostringstream out;
        std::ostringstream err;
        const ParsedOptions parsed =
            ParseLoggerOptions({"--nmea-depth", refused}, LoggerProgram::Headless, out, err);
        EXPECT_EQ(parsed.exitCode, 2) << refused;
        EXPECT_NE(err.str().find(std::string("--nmea-depth needs HOST:PORT")), std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(refused), std::string::npos) << err.str();
    }
}

// The window reads addresses and file names as the headless logger does: a value the sender
// could not use or a file name left out ends it, naming the option, before anything opens.
TEST(LoggerOptions, TheWindowRefusesAddressesAndFileNamesItCouldNotUse) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--dgram-address", "localhost"},
         "pelmlog: --dgram-address needs a numeric IPv4 address such as 192.168.1.20 (no host "
         "name), not \"localhost\""},
        {{"--dgram-address", ""}, "pelmlog: --dgram-address needs a numeric IPv4 address"},
        {{"--log", "--dgram-address", "127.0.0.1"},
         "pelmlog: --log needs a file name, not \"--dgram-address\""},
        {{"--log", ""}, "pelmlog: --log needs a file name, not \"\""},
        {{""}, "pelmlog: the settings file needs a name, not \"\""},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        const ParsedOptions parsed = ParseLoggerOptions(c.args, LoggerProgram::Window, out, err);
        EXPECT_EQ(parsed.exitCode, 2) << c.says;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
}

// The help names each sounder format by its number, laid out as every other option.
// The headless logger steers by a line plan and logs by line; the runs' logs need a folder,
// given by the log chosen, and the line options need a plan. The window has none of them.
TEST(LoggerOptions, SurveyLineOptionsAreTheHeadlessLoggersAndNeedAPlan) {
    std::ostringstream out;
    std::ostringstream err;
    const ParsedOptions parsed = ParseLoggerOptions(
        {"--lines", "plan.csv", "--active", "3", "--log-by-line", "--log", "day/survey.dlo",
         "--auto-next-line", "--run-in", "0", "--run-out", "35", "--on-line-distance", "8"},
        LoggerProgram::Headless, out, err);
    ASSERT_FALSE(parsed.exitCode.has_value()) << err.str();
    const LoggerOptions& o = parsed.options;
    EXPECT_EQ(o.linesFile, "plan.csv");
    EXPECT_EQ(o.activeLine, 3);
    EXPECT_TRUE(o.logByLine);
    EXPECT_TRUE(o.autoNextLine);
    EXPECT_EQ(o.runIn, 0);
    EXPECT_EQ(o.runOut, 35);
    EXPECT_EQ(o.onLineDistance, 8);

    const struct {
        std::vector<std::string> args;
        LoggerProgram program;
        const char* message;
    } refused[] = {
        {{"--lines", "plan.csv", "--log-by-line"},
         LoggerProgram::Headless,
         "pelmlog-headless: --log-by-line needs --lines FILE.csv and --log FILE.dlo (the runs' "
         "logs go in its folder)\n"},
        {{"--log", "a.dlo", "--log-by-line"},
         LoggerProgram::Headless,
         "pelmlog-headless: --log-by-line needs --lines FILE.csv and --log FILE.dlo (the runs' "
         "logs go in its folder)\n"},
        {{"--active", "2"},
         LoggerProgram::Headless,
         "pelmlog-headless: --active needs --lines FILE.csv\n"},
        {{"--lines", "plan.csv", "--active", "0"},
         LoggerProgram::Headless,
         "pelmlog-headless: --active needs a whole number from 1 to 999, not \"0\"\n"},
        {{"--lines", "--log-by-line"},
         LoggerProgram::Headless,
         "pelmlog-headless: --lines needs a file name, not \"--log-by-line\"\n"},
        {{"--lines", "plan.csv", "--run-out", "-5"},
         LoggerProgram::Headless,
         "pelmlog-headless: --run-out needs a whole number from 0 to 1000, not \"-5\"\n"},
    };
    for (const auto& r : refused) {
        std::ostringstream refusal;
        EXPECT_EQ(ParseLoggerOptions(r.args, r.program, out, refusal).exitCode, 2) << r.message;
        EXPECT_EQ(refusal.str(), r.message);
    }
    for (const char* windowless : {"--lines", "--log-by-line", "--active", "--run-in"}) {
        std::ostringstream refusal;
        EXPECT_EQ(
            ParseLoggerOptions({windowless, "1"}, LoggerProgram::Window, out, refusal).exitCode, 2);
        EXPECT_NE(refusal.str().find(std::string("pelmlog: unknown option \"") + windowless),
                  std::string::npos)
            << refusal.str();
    }
}

TEST(LoggerOptions, TheHelpListsTheSounderFormats) {
    for (const LoggerProgram program : {LoggerProgram::Window, LoggerProgram::Headless}) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(ParseLoggerOptions({"--help"}, program, out, err).exitCode, 0);
        EXPECT_NE(
            out.str().find("\n  --sounder-format N        read depth sentences as 0 Depthlark "
                           "(native), 1 NMEA, 2 Odom,\n"
                           "                            3 Deso or 4 ASCII (default 0)\n"
                           "  --sound-velocity M/S      scale depths"),
            std::string::npos)
            << out.str();
    }
}

}  // namespace
}  // namespace pelm::test
