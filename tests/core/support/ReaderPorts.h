#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "comms/PortMap.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/PseudoTerminal.h"

namespace pelm::test {

// A document whose echo sounder is COM1 and GPS COM2, both pseudo-terminals; the settings
// dialog answers with the port of whichever CComms it is shown for.
class ReaderPorts : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearPortDevicePaths();
        SetPortDevicePath(1, echo.SlavePath());
        SetPortDevicePath(2, gps.SlavePath());
        f.ui.serialDialog = [this](CComms& port) {
            port.m_port = &port == &StateOf(*f.doc).m_sounderPort ? 1 : 2;
            return true;
        };
    }
    void TearDown() override {
        f.doc.reset();
        ClearPortDevicePaths();
    }

    // Reads or changes the document as the user-interface thread does: under its lock.
    template <typename Action>
    auto Locked(Action action) {
        auto lock = DocTestPeer::Lock(*f.doc);
        return action(*f.doc);
    }
    bool Soon(const std::function<bool(CPelmDoc&)>& condition) {
        return Eventually([&] { return Locked(condition); });
    }

    PseudoTerminal echo;
    PseudoTerminal gps;
    DocFixture f;
};

}  // namespace pelm::test
