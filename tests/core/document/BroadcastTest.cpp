/*
 * Checks that a sounding reaches a UDP socket bound to every local address when the document sends
 * to its default limited-broadcast address. InsidePrivateNetwork gates the test so a broadcast is
 * only ever sent inside an isolated namespace whose sole interface is loopback. AnyAddressReceiver
 * binds a port chosen by the system, and that port is handed to the document through
 * CreateDgramSocket. The expected line is rebuilt with the same printf format and compared with
 * the one datagram received.
 */
#include <gtest/gtest.h>

#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "document/PelmDoc.h"
#include "platform/SerialPorts.h"
#include "platform/UdpNetwork.h"
#include "support/DocTestPeer.h"
#include "support/Doubles.h"

namespace pelm::test {
namespace {

// Broadcast only ever happens in the private network namespace that netns-run gives this
// binary: it says so in the environment, and loopback is the only interface there.
bool InsidePrivateNetwork() {
    // The variable must be exactly "1"; if it is unset or holds anything else, the test is
    // skipped.
    const char* inside = std::getenv("NETNS_RUN_INSIDE");
    if (inside == nullptr || std::strcmp(inside, "1") != 0) return false;
    struct if_nameindex* interfaces = ::if_nameindex();
    if (interfaces == nullptr) return false;
    bool onlyLoopback = true;
    // The if_nameindex array ends with an entry whose index is 0. Any name other than lo means a
    // real interface, so the test is skipped.
    for (const struct if_nameindex* i = interfaces; i->if_index != 0; ++i) {
        if (std::strcmp(i->if_name, "lo") != 0) onlyLoopback = false;
    }
    ::if_freenameindex(interfaces);
    return onlyLoopback;
}

// A listener on every address of the machine, as a survey computer on the boat's network.
class AnyAddressReceiver {
  public:
    AnyAddressReceiver() {
        // Binding to port 0 lets the system choose a free port, and getsockname then reads the
        // chosen number back. On any failure m_port stays 0, which the test's ASSERT_GT rejects.
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t size = sizeof local;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), size) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size) == 0) {
            m_port = ntohs(local.sin_port);
        }
    }
    ~AnyAddressReceiver() {
        if (m_fd >= 0) ::close(m_fd);
    }
    AnyAddressReceiver(const AnyAddressReceiver&) = delete;
    AnyAddressReceiver& operator=(const AnyAddressReceiver&) = delete;

    int Port() const { return m_port; }
    // Waits up to 20000 ms for one datagram. It returns nullopt on timeout or error, so a lost
    // packet fails the comparison instead of blocking forever. 65536 bytes holds any UDP payload.
    std::optional<std::string> Receive() {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) != 1) return std::nullopt;
        char buffer[65536];
        const ssize_t size = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (size < 0) return std::nullopt;
        return std::string(buffer, static_cast<std::size_t>(size));
    }

  private:
    int m_fd = -1;
    int m_port = 0;
};

TEST(Broadcast, ASoundingReachesAListenerThroughTheBroadcastAddress) {
    if (!InsidePrivateNetwork()) GTEST_SKIP() << "runs only inside netns-run";

    AnyAddressReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    ScriptedUserInterface ui;
    FakeClock clock;
    UdpNetwork network;
    CPelmDoc doc({ui, clock, network, MakeSerialDevice, nullptr, nullptr});
    ASSERT_EQ(StateOf(doc).m_dgram.m_strDgramAddress,
              "255.255.255.255");  // nothing aims it elsewhere
    doc.CreateDgramSocket(listener.Port());
    ASSERT_EQ(StateOf(doc).m_dgram.m_nSocketPort, listener.Port());

    // The third input value, 0.5, lands in the sixth output slot, and a ninth value of 0 is
    // appended. With the widths used, 14.07 prints as "14.07" and 0.5 prints as " 0.5".
    doc.OnDepthString("2 14.07 0.5 0.0 0.0 0.0 90 17");
    char expected[128];
    std::snprintf(expected, sizeof expected, "%d %5.2f %3.0f %3.0f %5.2f %4.1f %d %d %d", 2, 14.07,
                  0.0, 0.0, 0.0, 0.5, 90, 17, 0);
    EXPECT_EQ(listener.Receive(), std::optional<std::string>(expected));
    // With no beep and no message, the send went through without the document reporting an error.
    EXPECT_TRUE(ui.beeps.empty());
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace pelm::test
