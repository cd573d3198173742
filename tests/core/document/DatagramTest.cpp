#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "document/Hints.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/LoopbackReceiver.h"

namespace pelm::test {
namespace {

constexpr int kAscii = 4;

TEST(Datagram, EachGoodDepthSendsTheNineValuesAsOneLineOfText) {
    LoopbackReceiver listener;
    DocFixture f;
    CPelmDoc& d = *f.doc;
    d.CreateDgramSocket(listener.Port());
    ASSERT_EQ(StateOf(d).m_dgram.m_nSocketPort, listener.Port());
    StateOf(d).m_sounder.m_sounderFormat = kAscii;

    d.OnDepthString("5.5");
    EXPECT_EQ(listener.Receive(), std::optional<std::string>("0  5.50   0   0  0.00  0.0 100 0 0"));

    // Every field at a width it overflows or pads, and the rounding of each conversion.
    StateOf(d).m_sounder.m_sounderFormat = 0;
    StateOf(d).m_pitch = -12.5;
    StateOf(d).m_roll = 179.6;
    StateOf(d).m_heave = -1.005;
    d.OnDepthString("-3 123.456 -99.95 0 0 0 255 65535");
    EXPECT_EQ(listener.Receive(),
              std::optional<std::string>("-3 123.46 -12 180 -1.00 -100.0 255 65535 0"));
    EXPECT_TRUE(f.ui.beeps.empty());
}

// Descriptor limits are POSIX; on Windows a socket that cannot be made is not provoked.
#ifndef _WIN32
// Takes every file descriptor the process may still open, so that the system refuses to
// create a socket until this goes out of scope.
class DescriptorsUsedUp {
  public:
    DescriptorsUsedUp() {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit low = m_saved;
        low.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, 64);
        ::setrlimit(RLIMIT_NOFILE, &low);
        m_held.reserve(64);
        for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
             fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
            m_held.push_back(fd);
        }
    }
    ~DescriptorsUsedUp() {
        for (int fd : m_held) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

  private:
    rlimit m_saved{};
    std::vector<int> m_held;
};

TEST(Datagram, SocketFailureTurnsOutputOffForTheRestOfTheRun) {
    LoopbackReceiver listener;
    std::optional<DocFixture> fixture;
    // The undefined-behaviour checker needs descriptors of its own the first time it checks
    // an object's type: a document made beforehand lets it check them all while it can.
    {
        DocFixture beforehand;
        beforehand.ui.ShowMessage("");
    }
    {
        DescriptorsUsedUp none;
        fixture.emplace();
    }
    DocFixture& f = *fixture;
    CPelmDoc& d = *f.doc;
    // The document is still made, with output off.
    EXPECT_EQ(f.ui.messages, std::vector<std::string>{"Datagram socket failed"});
    EXPECT_EQ(StateOf(d).m_dgram.m_nSocketPort, 0);
    EXPECT_GT(StateOf(d).m_nSocketErrors, 0);

    // A good port again: the failure is remembered, the message comes again, output stays off.
    d.CreateDgramSocket(listener.Port());
    EXPECT_EQ(f.ui.messages,
              (std::vector<std::string>{"Datagram socket failed", "Datagram socket failed"}));
    EXPECT_EQ(StateOf(d).m_dgram.m_nSocketPort, 0);

    // Not even a port number from a loaded settings file brings it back.
    StateOf(d).m_dgram.m_nSocketPort = listener.Port();
    StateOf(d).m_sounder.m_sounderFormat = kAscii;
    d.OnDepthString("12.34");
    EXPECT_EQ(StateOf(d).m_depthText, "Depth 12.34 QA 100");
    EXPECT_TRUE(listener.NothingBeforeMarker());
    EXPECT_TRUE(f.ui.beeps.empty());
}
#endif

TEST(Datagram, PortZeroDeletesTheSocketWithoutAWord) {
    LoopbackReceiver listener;
    DocFixture f;
    CPelmDoc& d = *f.doc;
    StateOf(d).m_sounder.m_sounderFormat = kAscii;
    d.CreateDgramSocket(listener.Port());

    StateOf(d).m_dgram.m_nSocketPort = 0;
    d.CreateDgramSocket(0);
    EXPECT_EQ(StateOf(d).m_pDgramSocket, nullptr);
    d.OnDepthString("12.34");
    EXPECT_TRUE(listener.NothingBeforeMarker());
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_TRUE(f.ui.beeps.empty());

    // Unlike a failure, switching off is undone by the next port number.
    d.CreateDgramSocket(listener.Port());
    d.OnDepthString("12.34");
    EXPECT_EQ(listener.Receive(), std::optional<std::string>("0 12.34   0   0  0.00  0.0 100 0 0"));
}

TEST(Datagram, ARefusedSendBeepsAndTheSoundingGoesOn) {
    DocFixture f;
    CPelmDoc& d = *f.doc;
    StateOf(d).m_sounder.m_sounderFormat = kAscii;
    StateOf(d).m_dgram.m_strDgramAddress = "not.an.address";

    d.OnDepthString("12.34");
    d.OnDepthString("12.35");
    EXPECT_EQ(f.ui.beeps, (std::vector<BeepKind>{BeepKind::Hand, BeepKind::Hand}));
    EXPECT_EQ(StateOf(d).m_depthText, "Depth 12.35 QA 100");
    EXPECT_EQ(StateOf(d).m_pRecord->Record().nValue, 1235);
    EXPECT_EQ(f.hints, (std::vector<int>{kHintDepth, kHintDepth}));
    EXPECT_EQ(StateOf(d).m_depthTimeout, 500);
    EXPECT_TRUE(f.ui.messages.empty());
}

// The socket keeps the address it last read: a change must still reach the next sounding.
TEST(Datagram, AChangedAddressTakesEffectAtTheNextSounding) {
    LoopbackReceiver listener;
    DocFixture f;
    CPelmDoc& d = *f.doc;
    d.CreateDgramSocket(listener.Port());
    StateOf(d).m_sounder.m_sounderFormat = kAscii;
    d.SetDatagramAddress("127.0.0.1");
    d.OnDepthString("1.25");
    EXPECT_EQ(listener.Receive(), std::optional<std::string>("0  1.25   0   0  0.00  0.0 100 0 0"));

    d.SetDatagramAddress("not.an.address");
    d.OnDepthString("2.50");
    EXPECT_EQ(f.ui.beeps, std::vector<BeepKind>{BeepKind::Hand});

    d.SetDatagramAddress("127.0.0.1");
    d.OnDepthString("3.75");
    EXPECT_EQ(listener.Receive(), std::optional<std::string>("0  3.75   0   0  0.00  0.0 100 0 0"));
    EXPECT_EQ(f.ui.beeps.size(), 1U);
}

TEST(Datagram, ReplacingTheSocketWaitsForASendUnderWay) {
    LoopbackReceiver listener;
    DocFixture f;
    CPelmDoc& d = *f.doc;
    d.CreateDgramSocket(listener.Port());
    std::atomic<bool> stop = false;
    std::thread reader([&] {
        while (!stop) d.SendDatagram("1 2.00   0   0  0.00  0.0 100 0 0");
    });
    for (int i = 0; i < 300; ++i) d.CreateDgramSocket(listener.Port());
    stop = true;
    reader.join();
    EXPECT_EQ(StateOf(d).m_dgram.m_nSocketPort, listener.Port());
    EXPECT_TRUE(f.ui.messages.empty());
}

}  // namespace
}  // namespace pelm::test
