#pragma once

#include <functional>

#include "comms/Comms.h"
#include "document/DatagramSocket.h"
#include "document/LogFile.h"
#include "document/Reading.h"

namespace pelm {

class Clock;
class UserInterface;

// What the document needs from the machine it runs on. All references outlive the document.
struct DocServices {
    UserInterface& ui;
    Clock& clock;
    DatagramNetwork& network;
    SerialDeviceFactory serialDevices;
    // Called from any thread; the views receive the hint on the user-interface thread in order.
    std::function<void(int hint)> updateAllViews;
    // Makes the log file object; the portable one (no exclusive open, no device flush) if unset.
    LogFileFactory makeLogFile = nullptr;
    // Hears every sounding and fix accepted; nobody if unset.
    ReadingListener onReading = nullptr;
};

}  // namespace pelm
