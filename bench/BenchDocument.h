#pragma once

#include <optional>
#include <string>

#include "document/PelmDoc.h"
#include "platform/SerialPorts.h"
#include "platform/SystemClock.h"
#include "platform/UdpNetwork.h"
#include "support/DocTestPeer.h"
#include "system/UserInterface.h"

namespace pelm::bench {

// Nobody at the screen: messages and beeps vanish, questions are answered no and dialogs
// cancelled, so a timed loop never waits on a person.
class QuietUserInterface : public UserInterface {
  public:
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return false; }
    void Beep(BeepKind) override {}
    std::optional<std::string> ChooseSaveFile(const FileChoice&) override { return {}; }
    std::optional<std::string> ChooseOpenFile(const FileChoice&) override { return {}; }
    bool RunSerialDialog(CComms&) override { return false; }
};

// A document on the real platform services, as the logger runs it, with its hints dropped.
struct BenchDocument {
    // Datagram output off (port 0), for timing the handling apart from the network.
    void TurnOffDatagrams() {
        StateOf(doc).m_dgram.m_nSocketPort = 0;
        doc.CreateDgramSocket(0);
    }

    QuietUserInterface ui;
    SystemClock clock;
    UdpNetwork network;
    CPelmDoc doc{DocServices{ui, clock, network, MakeSerialDevice, [](int) {}}};
};

}  // namespace pelm::bench
