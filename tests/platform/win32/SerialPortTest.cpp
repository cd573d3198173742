// The Windows serial ports on a null-modem pair: the logger opens one end, the test writes the
// instrument's bytes on the other. Under Wine the pair is two linked pseudo-terminals behind
// two COM ports (scripts/run-windows-tests.sh); on Windows, a null-modem cable or a virtual
// pair. PELMLOG_TEST_COM_PAIR names them, "5,6": without it the tests are skipped.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "comms/Comms.h"
#include "platform/SerialPorts.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/Eventually.h"
#include "support/LoopbackReceiver.h"

namespace pelm::test {
namespace {

using namespace std::chrono_literals;

class NullModem : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* pair = std::getenv("PELMLOG_TEST_COM_PAIR");
        int logger = 0, instrument = 0;
        if (pair == nullptr || std::sscanf(pair, "%d,%d", &logger, &instrument) != 2) {
            GTEST_SKIP() << "PELMLOG_TEST_COM_PAIR names no null-modem pair";
        }
        m_loggerPort = logger;
        const std::string name = "\\\\.\\COM" + std::to_string(instrument);
        m_instrument = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(m_instrument, INVALID_HANDLE_VALUE) << "cannot open " << name;
    }
    void TearDown() override {
        if (m_instrument != INVALID_HANDLE_VALUE) CloseHandle(m_instrument);
    }

    // What the instrument sends, on the far end of the pair.
    void Send(const std::string& bytes) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(m_instrument, bytes.data(), static_cast<DWORD>(bytes.size()),
                              &written, nullptr));
        ASSERT_EQ(written, bytes.size());
    }

    // The logger's port at 4800 baud, 8 data bits, no parity, 2 stop bits. (Wine's
    // pseudo-terminals refuse a second open after parity or 7 data bits were set.)
    PortSettings Settings() const {
        PortSettings s;
        s.m_port = m_loggerPort;
        s.m_baudIndex = 2;
        s.m_stopIndex = 1;
        return s;
    }

    int m_loggerPort = 0;
    HANDLE m_instrument = INVALID_HANDLE_VALUE;
};

TEST_F(NullModem, BytesSentAreWaitedForCountedAndReadInOnePiece) {
    auto port = MakeSerialDevice();
    ASSERT_EQ(port->Open(Settings()), SerialOpenResult::Ok) << port->LastError();
    EXPECT_EQ(port->WaitForBytes(6, 200), 0);  // nothing sent: the wait runs its time out

    Send("$SDDBT,4.2,f,1.28,M,0.7,F*3A\r\n");
    EXPECT_EQ(port->WaitForBytes(30, 5000), 30);
    EXPECT_EQ(port->BytesWaiting(), 30);
    char line[64] = {};
    EXPECT_EQ(port->Read(line, 10), 10);
    EXPECT_EQ(std::string(line, 10), "$SDDBT,4.2");
    EXPECT_EQ(port->Read(line, sizeof line), 20);
    EXPECT_EQ(std::string(line, 20), ",f,1.28,M,0.7,F*3A\r\n");

    Send("junk");
    ASSERT_TRUE(Eventually([&] { return port->BytesWaiting() == 4; }));
    port->Purge();
    EXPECT_EQ(port->BytesWaiting(), 0);
}

TEST_F(NullModem, ClosingEndsABlockedReadAndAWait) {
    auto port = MakeSerialDevice();
    ASSERT_EQ(port->Open(Settings()), SerialOpenResult::Ok) << port->LastError();
    auto reader = std::async(std::launch::async, [&] {
        char byte = 0;
        return port->Read(&byte, 1);
    });
    auto waiter = std::async(std::launch::async, [&] { return port->WaitForBytes(6, -1); });
    EXPECT_EQ(reader.wait_for(300ms), std::future_status::timeout);
    port->Close();
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    ASSERT_EQ(waiter.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(reader.get(), 0);
    EXPECT_EQ(waiter.get(), -1);
    // Closed: every call is safe and reports nothing.
    EXPECT_EQ(port->BytesWaiting(), -1);
    char byte = 0;
    EXPECT_EQ(port->Read(&byte, 1), 0);
}

// Wine gives every opener of a device its own handle, whatever the sharing asked for.
bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST_F(NullModem, APortIsNeverShared) {
    if (UnderWine()) GTEST_SKIP() << "Wine does not keep a device to its first opener";
    auto first = MakeSerialDevice();
    auto second = MakeSerialDevice();
    ASSERT_EQ(first->Open(Settings()), SerialOpenResult::Ok) << first->LastError();
    EXPECT_FALSE(second->CanOpen(m_loggerPort));
    EXPECT_EQ(second->Open(Settings()), SerialOpenResult::OpenFailed);
    EXPECT_NE(second->LastError().find("COM" + std::to_string(m_loggerPort)), std::string::npos)
        << second->LastError();
    first->Close();
    EXPECT_TRUE(second->CanOpen(m_loggerPort));
    EXPECT_EQ(second->Open(Settings()), SerialOpenResult::Ok) << second->LastError();
}

TEST_F(NullModem, AMissingPortSaysWhichAndWhy) {
    auto port = MakeSerialDevice();
    PortSettings absent = Settings();
    absent.m_port = 49;
    EXPECT_FALSE(port->CanOpen(49));
    EXPECT_EQ(port->Open(absent), SerialOpenResult::OpenFailed);
    EXPECT_EQ(port->LastError().rfind("\\\\.\\COM49: ", 0), 0U) << port->LastError();
    absent.m_port = 8;
    EXPECT_EQ(port->Open(absent), SerialOpenResult::OpenFailed);
    EXPECT_EQ(port->LastError().rfind("COM8: ", 0), 0U) << port->LastError();
}

// The whole way: a sounder line into the port, through the reader thread and the depth
// handler, out as the sounding datagram on loopback.
TEST_F(NullModem, ASounderLineArrivesAsADatagram) {
    DocFixture f;
    LoopbackReceiver listener;
    f.doc->CreateDgramSocket(listener.Port());
    f.ui.serialDialog = [this](CComms& port) {
        port.m_port = m_loggerPort;
        return true;
    };
    f.doc->OnEchoConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen()) << testing::PrintToString(f.ui.messages);

    Send("3 12.34 2.5 0.0 0.0 0.0 85 24\r\n");
    EXPECT_EQ(listener.Receive(5000),
              std::optional<std::string>("3 12.34   0   0  0.00  2.5 85 24 0"));
    f.doc->OnEchoConnect();
    EXPECT_FALSE(StateOf(*f.doc).m_sounderPort.IsOpen());
}

}  // namespace
}  // namespace pelm::test
