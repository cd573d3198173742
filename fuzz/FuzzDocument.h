#pragma once

// A survey document for the fuzz targets: nobody at the screen, a clock that stands still,
// serial ports that are never opened, and datagrams caught in memory instead of sent, so a run
// touches no network and every input sees the same document.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "document/DatagramSocket.h"
#include "document/PelmDoc.h"
#include "platform/SerialPorts.h"
#include "support/DocTestPeer.h"
#include "system/Clock.h"
#include "system/UserInterface.h"

namespace pelm::fuzz {

class QuietUserInterface : public UserInterface {
  public:
    void ShowMessage(const std::string&) override { ++messages; }
    bool AskYesNo(const std::string&) override { return false; }
    void Beep(BeepKind kind) override { beeps.push_back(kind); }
    std::optional<std::string> ChooseSaveFile(const FileChoice&) override { return {}; }
    std::optional<std::string> ChooseOpenFile(const FileChoice&) override { return {}; }
    bool RunSerialDialog(CComms&) override { return false; }

    int messages = 0;
    std::vector<BeepKind> beeps;
};

class StillClock : public Clock {
  public:
    std::uint32_t TickCount() override { return 5000; }
    UtcTime UtcNow() override { return {2024, 5, 5, 17, 9, 30, 15, 250}; }
};

// Each datagram the document sends, with where it was aimed.
struct SentDatagram {
    std::string text;
    std::string address;
    int port = 0;
};

class CaughtDatagrams : public DatagramNetwork {
  public:
    class Socket : public DatagramSocket {
      public:
        explicit Socket(std::vector<SentDatagram>& sent) : m_sent(sent) {}
        bool Create() override { return true; }
        bool EnableBroadcast() override { return true; }
        bool SendTo(std::string_view text, const std::string& address, int port) override {
            m_sent.push_back({std::string(text), address, port});
            return true;
        }

      private:
        std::vector<SentDatagram>& m_sent;
    };
    std::unique_ptr<DatagramSocket> NewSocket() override { return std::make_unique<Socket>(sent); }

    std::vector<SentDatagram> sent;
};

// A new document as File > New leaves it, datagrams aimed at loopback.
struct FuzzDocument {
    FuzzDocument() {
        doc.OnNewDocument();
        StateOf(doc).m_dgram.m_strDgramAddress = "127.0.0.1";
        ui.beeps.clear();
    }

    QuietUserInterface ui;
    StillClock clock;
    CaughtDatagrams network;
    CPelmDoc doc{DocServices{ui, clock, network, MakeSerialDevice, [](int) {}}};
};

// The lines of an input as a serial reader would hand them on: split at each line feed.
inline std::vector<std::string> InputLines(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(static_cast<char>(data[i]));
        }
    }
    return lines;
}

}  // namespace pelm::fuzz
