#pragma once

#include <memory>
#include <vector>

#include "document/PelmDoc.h"
#include "platform/LogFiles.h"
#include "platform/SerialPorts.h"
#include "platform/UdpNetwork.h"
#include "support/DocTestPeer.h"
#include "support/Doubles.h"

namespace pelm::test {

// A document on the real platform services, with datagrams aimed at loopback and every hint
// recorded in the order raised.
struct DocFixture {
    DocFixture() {
        doc = std::make_unique<CPelmDoc>(DocServices{ui, clock, network, MakeSerialDevice,
                                                     [this](int hint) { hints.push_back(hint); },
                                                     MakeLogFile});
        StateOf(*doc).m_dgram.m_strDgramAddress = "127.0.0.1";
    }

    ScriptedUserInterface ui;
    FakeClock clock;
    UdpNetwork network;
    std::vector<int> hints;
    std::unique_ptr<CPelmDoc> doc;
};

}  // namespace pelm::test
