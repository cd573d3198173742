#include <gtest/gtest.h>

#include "comms/Comms.h"
#include "posix/PosixSerialDevice.h"
#include "support/Doubles.h"

namespace pelm::test {
namespace {

TEST(Comms, PortNamesUseTheDeviceNamespaceFromTen) {
    EXPECT_EQ(CComms::PortName(1), "COM1:");
    EXPECT_EQ(CComms::PortName(9), "COM9:");
    EXPECT_EQ(CComms::PortName(10), "\\\\.\\COM10");
    EXPECT_EQ(CComms::PortName(50), "\\\\.\\COM50");
    EXPECT_EQ(CComms::PortName(-2), "COM-2:");
}

TEST(Comms, ConfigureCancelledKeepsTheSettingsAndEndsClosed) {
    ScriptedUserInterface ui;
    FakeClock clock;
    CComms port(ui, clock, MakePosixSerialDevice());
    port.m_baudIndex = 5;
    EXPECT_FALSE(port.Configure());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.m_baudIndex, 5);
    EXPECT_EQ(port.m_port, 0);
    EXPECT_FALSE(port.Open());  // no port chosen: no message
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace pelm::test
