#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>

#include "comms/PortMap.h"
#include "platform/RemainingTime.h"
#include "platform/SerialPorts.h"
#include "win32/WindowsError.h"

namespace pelm {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A reader waiting for a line feed that has had none for this long looks at what is queued, so
// a line that never ends is still cut.
constexpr auto kQuietLook = std::chrono::seconds(1);

DWORD WaitTime(int timeoutMs) {
    return timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
}

// One overlapped operation's block with an event of its own, so no two operations share one.
struct Overlapped {
    Overlapped() { block.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    ~Overlapped() {
        if (block.hEvent != nullptr) CloseHandle(block.hEvent);
    }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;
    OVERLAPPED block{};
};

enum class Ending { Done, Closed, TimedOut, Failed };

// Waits for an overlapped operation begun on port, for the port's closing, or for the time.
// An operation that is not done is cancelled and waited for, so its block may go afterwards.
Ending Finish(HANDLE port, HANDLE closing, Overlapped& op, int timeoutMs, DWORD& transferred) {
    const HANDLE events[2] = {op.block.hEvent, closing};
    const DWORD woke = WaitForMultipleObjects(2, events, FALSE, WaitTime(timeoutMs));
    if (woke != WAIT_OBJECT_0) CancelIoEx(port, &op.block);
    const bool ok = GetOverlappedResult(port, &op.block, &transferred, TRUE) != 0;
    if (woke == WAIT_OBJECT_0) return ok ? Ending::Done : Ending::Failed;
    return woke == WAIT_OBJECT_0 + 1 ? Ending::Closed : Ending::TimedOut;
}

// The name a port number opens: "COM%d:" below 10, the device-namespace form from 10 on.
std::string PortName(int port) {
    if (port >= 10) return "\\\\.\\COM" + std::to_string(port);
    return "COM" + std::to_string(port) + ":";
}

class Win32SerialDevice final : public SerialDevice {
  public:
    ~Win32SerialDevice() override { Close(); }

    SerialOpenResult Open(const PortSettings& settings) override;
    int BytesWaiting() override;
    int WaitForBytes(int minimum, int timeoutMs) override;
    int Read(char* into, int size) override;
    int ReadToLineEnd(char* into, int size, int limit, int timeoutMs) override;
    void Purge() override;
    void Close() override;
    std::string DevicePath(int port) const override { return SerialDevicePath(port); }
    bool CanOpen(int port) const override;
    std::string LastError() const override { return m_lastError; }
    bool Lost() const override { return m_lost; }
    bool Reopen() override;
    bool AwaitDevice(const PortSettings& settings) override;

  private:
    // Holds the port open for one reader call: Close signals the closing event, which ends the
    // call's waits, and releases the handle only after the call has ended.
    class Use {
      public:
        explicit Use(Win32SerialDevice& device) : m_device(device) {
            std::lock_guard lock(device.m_mutex);
            if (!device.m_open || device.m_closing) return;
            m_held = true;
            m_port = device.m_port;
            m_closing = device.m_closingEvent;
            ++device.m_users;
        }
        ~Use() {
            if (!m_held) return;
            std::lock_guard lock(m_device.m_mutex);
            if (--m_device.m_users == 0) m_device.m_usersGone.notify_all();
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        explicit operator bool() const { return m_held; }
        HANDLE Port() const { return m_port; }
        HANDLE Closing() const { return m_closing; }

      private:
        Win32SerialDevice& m_device;
        bool m_held = false;
        // Invalid while a lost device is away: every call on it fails and the port stays lost.
        HANDLE m_port = INVALID_HANDLE_VALUE;
        HANDLE m_closing = nullptr;
    };

    // Bytes in the input queue, from the port's error and status query; -1 when it fails.
    static int Queued(HANDLE port);
    // The time one character takes on the port as set, in nanoseconds.
    static long long CharacterNs(HANDLE port);
    // Which comm events the waits ask for: each byte (EV_RXCHAR) or the event character, the
    // line feed (EV_RXFLAG). Set only when it changes, since a change forgets the events that
    // came since the last wait; false when the driver refuses it.
    bool AskFor(HANDLE port, DWORD events);
    // Sleeps until one of the events asked for comes, the port closes or the time passes;
    // events tells which came.
    Ending WaitForEvent(const Use& use, int timeoutMs, DWORD& events);
    // Sleeps until a byte arrives (the comm event), the port closes or the time passes.
    Ending WaitForByte(const Use& use, int timeoutMs);
    // Takes want queued bytes in one read: the bytes, -1 when the read failed or the port
    // closed meanwhile.
    int TakeQueued(const Use& use, char* into, int want);
    // Holds the opened port (or, invalid, a device still to come) with its closing event.
    void TakeUp(HANDLE port, HANDLE closing, const std::string& path, const PortSettings& settings);
    // Opens the port at path without sharing and sets it up: the handle, or invalid with error
    // saying why and rejected telling whether the port refused the settings.
    static HANDLE OpenPort(const std::string& path, const PortSettings& settings,
                           std::string& error, bool& rejected);
    void ReleaseLocked();

    std::mutex m_mutex;
    std::condition_variable m_usersGone;
    // Open from Open to Close; the handle goes while a lost device is away.
    bool m_open = false;
    HANDLE m_port = INVALID_HANDLE_VALUE;
    HANDLE m_closingEvent = nullptr;
    bool m_closing = false;
    int m_users = 0;
    std::atomic<bool> m_lost{false};
    // Whether the driver signals arriving bytes; found out by the first wait on the port.
    std::atomic<bool> m_commEvents{true};
    // Reader-side: the events asked for now; whether the driver signals the event character,
    // and the line feeds found in a row after a wait for one ran out (three say it does not);
    // the character time; when ReadToLineEnd next looks at the queue without an event.
    DWORD m_eventMask = EV_RXCHAR;
    bool m_lineEvents = true;
    int m_lineEventsMissed = 0;
    long long m_characterNs = 0;
    SteadyClock::time_point m_lookAt;
    // Why the last Open failed; the opening thread's alone.
    std::string m_lastError;
    // What the port was opened with, for reopening a lost device; set by Open.
    std::string m_path;
    PortSettings m_settings;
};

HANDLE Win32SerialDevice::OpenPort(const std::string& path, const PortSettings& settings,
                                   std::string& error, bool& rejected) {
    // "COM3: The system cannot find the file specified", without the name's own colon.
    const std::string shown = path.back() == ':' ? path.substr(0, path.size() - 1) : path;
    const HANDLE port = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        error = shown + ": " + WindowsErrorText(GetLastError());
        return INVALID_HANDLE_VALUE;
    }
    const auto reject = [&]() {
        error = shown + ": " + WindowsErrorText(GetLastError());
        CloseHandle(port);
        rejected = true;
        return INVALID_HANDLE_VALUE;
    };
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) return reject();
    dcb.DCBlength = sizeof dcb;
    if (const int baud = BaudRateForIndex(settings.m_baudIndex); baud != 0) {
        dcb.BaudRate = static_cast<DWORD>(baud);
    }
    // All time-outs 0: a read waits until the bytes asked for have come. Reads here ask only
    // for bytes already queued, and the waits for more are on the comm event.
    COMMTIMEOUTS timeouts{};
    SetCommTimeouts(port, &timeouts);
    if (settings.m_parityIndex >= 0 && settings.m_parityIndex <= 2) {
        constexpr BYTE kParity[] = {NOPARITY, ODDPARITY, EVENPARITY};
        dcb.Parity = kParity[settings.m_parityIndex];
    }
    dcb.ByteSize = settings.m_dataIndex == 0 ? 8 : 7;
    // The event character: a wait for it sleeps until a line has come in.
    dcb.EvtChar = '\n';
    dcb.StopBits = settings.m_stopIndex == 0 ? ONESTOPBIT : TWOSTOPBITS;
    dcb.fBinary = TRUE;
    dcb.fParity = settings.m_parityIndex > 0;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    if (settings.m_flowIndex == 2) {
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    } else if (settings.m_flowIndex == 1) {
        dcb.fOutX = TRUE;
        dcb.fInX = TRUE;
        dcb.fTXContinueOnXoff = TRUE;
    }
    SetupComm(port, 512, 512);
    if (!SetCommState(port, &dcb)) return reject();
    SetCommMask(port, EV_RXCHAR);
    PurgeComm(port, PURGE_TXCLEAR | PURGE_RXCLEAR);
    return port;
}

SerialOpenResult Win32SerialDevice::Open(const PortSettings& settings) {
    Close();
    m_lastError.clear();
    const std::string path = SerialDevicePath(settings.m_port);
    if (path.empty()) {
        m_lastError = "COM" + std::to_string(settings.m_port) + " is not mapped to a device";
        return SerialOpenResult::OpenFailed;
    }
    bool rejected = false;
    const HANDLE port = OpenPort(path, settings, m_lastError, rejected);
    if (port == INVALID_HANDLE_VALUE) {
        return rejected ? SerialOpenResult::SettingsRejected : SerialOpenResult::OpenFailed;
    }
    const HANDLE closing = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (closing == nullptr) {
        m_lastError = path + ": " + WindowsErrorText(GetLastError());
        CloseHandle(port);
        return SerialOpenResult::OpenFailed;
    }
    TakeUp(port, closing, path, settings);
    return SerialOpenResult::Ok;
}

void Win32SerialDevice::TakeUp(HANDLE port, HANDLE closing, const std::string& path,
                               const PortSettings& settings) {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_port = port;
    m_closingEvent = closing;
    m_lost = port == INVALID_HANDLE_VALUE;
    m_commEvents = true;
    m_eventMask = EV_RXCHAR;
    m_lineEvents = true;
    m_lineEventsMissed = 0;
    m_characterNs = port == INVALID_HANDLE_VALUE ? 0 : CharacterNs(port);
    m_lookAt = SteadyClock::now() + kQuietLook;
    m_path = path;
    m_settings = settings;
}

bool Win32SerialDevice::Reopen() {
    std::unique_lock lock(m_mutex);
    if (!m_open || m_closing || !m_lost) return false;
    // The lost handle goes first: the port's name cannot be opened again while it is held.
    m_usersGone.wait(lock, [this] { return m_users == 0 || m_closing; });
    if (m_closing) return false;
    if (m_port != INVALID_HANDLE_VALUE) CloseHandle(m_port);
    m_port = INVALID_HANDLE_VALUE;
    const std::string path = m_path;
    const PortSettings settings = m_settings;
    lock.unlock();
    // Opened without the lock: a missing device must not hold up a Close.
    std::string error;
    bool rejected = false;
    const HANDLE port = OpenPort(path, settings, error, rejected);
    lock.lock();
    if (port == INVALID_HANDLE_VALUE) return false;
    if (!m_open || m_closing) {
        CloseHandle(port);
        return false;
    }
    m_port = port;
    m_eventMask = EV_RXCHAR;
    m_lineEvents = true;
    m_lineEventsMissed = 0;
    m_characterNs = CharacterNs(port);
    m_lost = false;
    return true;
}

bool Win32SerialDevice::AwaitDevice(const PortSettings& settings) {
    Close();
    const std::string path = SerialDevicePath(settings.m_port);
    if (path.empty()) return false;
    const HANDLE closing = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (closing == nullptr) return false;
    // Taken up as a device that went away: the reader's reopening brings it in.
    TakeUp(INVALID_HANDLE_VALUE, closing, path, settings);
    return true;
}

bool Win32SerialDevice::CanOpen(int port) const {
    const std::string path = SerialDevicePath(port);
    if (path.empty()) return false;
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

int Win32SerialDevice::Queued(HANDLE port) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(port, &errors, &status)) return -1;
    return static_cast<int>(status.cbInQue);
}

int Win32SerialDevice::BytesWaiting() {
    Use use(*this);
    if (!use || m_lost) return -1;
    return Queued(use.Port());
}

long long Win32SerialDevice::CharacterNs(HANDLE port) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb) || dcb.BaudRate == 0) return 1000000000LL / 960;
    const int stopBits = dcb.StopBits == ONESTOPBIT ? 1 : 2;
    const int bits = 1 + dcb.ByteSize + (dcb.Parity != NOPARITY ? 1 : 0) + stopBits;
    return bits * 1000000000LL / dcb.BaudRate;
}

bool Win32SerialDevice::AskFor(HANDLE port, DWORD events) {
    if (m_eventMask == events) return true;
    if (!SetCommMask(port, events)) return false;
    m_eventMask = events;
    return true;
}

Ending Win32SerialDevice::WaitForByte(const Use& use, int timeoutMs) {
    DWORD events = 0;
    if (m_commEvents && !AskFor(use.Port(), EV_RXCHAR)) m_commEvents = false;
    return WaitForEvent(use, timeoutMs, events);
}

Ending Win32SerialDevice::WaitForEvent(const Use& use, int timeoutMs, DWORD& events) {
    events = 0;
    if (m_commEvents) {
        Overlapped op;
        if (WaitCommEvent(use.Port(), &events, &op.block)) return Ending::Done;
        if (GetLastError() == ERROR_IO_PENDING) {
            DWORD unused = 0;
            const Ending ending = Finish(use.Port(), use.Closing(), op, timeoutMs, unused);
            if (ending != Ending::Failed) return ending;
        }
        if (Queued(use.Port()) < 0) return Ending::Failed;
        // The port is still there but its driver has no comm events (Wine's pseudo-terminals,
        // some adapters' drivers): it is looked at every 10 ms instead.
        m_commEvents = false;
    }
    const DWORD pause = timeoutMs < 0 || timeoutMs > 10 ? 10 : static_cast<DWORD>(timeoutMs);
    return WaitForSingleObject(use.Closing(), pause) == WAIT_OBJECT_0 ? Ending::Closed
                                                                      : Ending::Done;
}

int Win32SerialDevice::WaitForBytes(int minimum, int timeoutMs) {
    Use use(*this);
    if (!use) return -1;
    if (minimum < 1) minimum = 1;
    if (minimum > 255) minimum = 255;
    // A device that went away (a USB adapter pulled) stays silent until the port is closed or
    // reopened, however often it is asked.
    if (m_lost) {
        WaitForSingleObject(use.Closing(), WaitTime(timeoutMs));
        return -1;
    }
    const auto start = SteadyClock::now();
    while (true) {
        const int waiting = Queued(use.Port());
        if (waiting < 0) {
            m_lost = true;
            return -1;
        }
        if (waiting >= minimum) return waiting;
        const int remaining = RemainingMs(timeoutMs, start);
        if (remaining == 0) return waiting;
        switch (WaitForByte(use, remaining)) {
            case Ending::Closed:
                return -1;
            case Ending::Failed:
                m_lost = true;
                return -1;
            case Ending::TimedOut:
                continue;
            case Ending::Done:
                // The event comes with each byte: let a short tail gather rather than wake for
                // every one of them.
                if (Queued(use.Port()) < minimum &&
                    WaitForSingleObject(use.Closing(), 5) == WAIT_OBJECT_0) {
                    return -1;
                }
                continue;
        }
    }
}

int Win32SerialDevice::Read(char* into, int size) {
    Use use(*this);
    if (!use || m_lost || size <= 0) return 0;
    while (true) {
        const int waiting = Queued(use.Port());
        if (waiting < 0) {
            m_lost = true;
            return 0;
        }
        if (waiting == 0) {
            const Ending ending = WaitForByte(use, -1);
            if (ending == Ending::Closed) return 0;
            if (ending == Ending::Failed) {
                m_lost = true;
                return 0;
            }
            continue;
        }
        const int got = TakeQueued(use, into, waiting < size ? waiting : size);
        return got > 0 ? got : 0;
    }
}

int Win32SerialDevice::TakeQueued(const Use& use, char* into, int want) {
    // Only what is queued is asked for, so the read completes without waiting for more.
    Overlapped op;
    DWORD got = 0;
    if (!ReadFile(use.Port(), into, static_cast<DWORD>(want), &got, &op.block)) {
        if (GetLastError() != ERROR_IO_PENDING) {
            m_lost = true;
            return -1;
        }
        const Ending ending = Finish(use.Port(), use.Closing(), op, -1, got);
        if (ending == Ending::Failed) m_lost = true;
        if (ending != Ending::Done) return -1;
    }
    return static_cast<int>(got);
}

int Win32SerialDevice::ReadToLineEnd(char* into, int size, int limit, int timeoutMs) {
    Use use(*this);
    if (!use || m_lost) return -1;
    if (size <= 0) return 0;
    limit = std::clamp(limit, 1, size);
    const auto start = SteadyClock::now();
    const auto lookAtLimit = [this](int left) {
        return SteadyClock::now() +
               std::chrono::nanoseconds((std::max(left, 0) + 1LL) * m_characterNs);
    };
    int taken = 0;
    // The last wait for the line feed ran out without the event.
    bool waitedOut = false;
    while (true) {
        // The events are asked for before the queue is read: a line feed that comes after the
        // read is then remembered for the wait.
        if (m_commEvents && m_lineEvents && !AskFor(use.Port(), EV_RXFLAG)) m_lineEvents = false;
        if (m_commEvents && !m_lineEvents && !AskFor(use.Port(), EV_RXCHAR)) m_commEvents = false;
        const bool forLineFeed = m_commEvents && m_lineEvents;
        const int queued = Queued(use.Port());
        if (queued < 0) {
            m_lost = true;
            return -1;
        }
        if (queued > 0) {
            const int got = TakeQueued(use, into + taken, std::min(queued, size - taken));
            if (got < 0) return -1;
            const bool ended =
                std::memchr(into + taken, '\n', static_cast<std::size_t>(got)) != nullptr;
            // A line feed that came while a wait for it ran out, again and again: this driver
            // does not signal the event character, and each byte's event serves instead.
            if (ended && waitedOut && ++m_lineEventsMissed >= 3) m_lineEvents = false;
            taken += got;
            m_lookAt = ended ? std::max(SteadyClock::now() + kQuietLook, lookAtLimit(limit))
                             : lookAtLimit(limit - taken);
            if (ended || taken >= limit) return taken;
        }
        const int remaining = RemainingMs(timeoutMs, start);
        if (remaining == 0) return taken;
        int wait = remaining;
        if (forLineFeed) {
            const auto untilLook =
                std::chrono::ceil<std::chrono::milliseconds>(m_lookAt - SteadyClock::now()).count();
            const int lookMs = static_cast<int>(
                std::clamp<long long>(untilLook, 0, std::numeric_limits<int>::max()));
            wait = remaining < 0 ? lookMs : std::min(remaining, lookMs);
        }
        DWORD events = 0;
        switch (WaitForEvent(use, wait, events)) {
            case Ending::Closed:
                return -1;
            case Ending::Failed:
                m_lost = true;
                return -1;
            case Ending::TimedOut:
                waitedOut = forLineFeed && (events & EV_RXFLAG) == 0;
                // A look that finds nothing queued has the next after a quiet while.
                if (SteadyClock::now() >= m_lookAt) {
                    m_lookAt = std::max(SteadyClock::now() + kQuietLook, lookAtLimit(limit));
                }
                break;
            case Ending::Done:
                waitedOut = false;
                if ((events & EV_RXFLAG) != 0) m_lineEventsMissed = 0;
                break;
        }
    }
}

void Win32SerialDevice::Purge() {
    Use use(*this);
    if (use) PurgeComm(use.Port(), PURGE_TXCLEAR | PURGE_RXCLEAR);
}

void Win32SerialDevice::Close() {
    std::unique_lock lock(m_mutex);
    if (!m_open) return;
    m_closing = true;
    SetEvent(m_closingEvent);
    m_usersGone.wait(lock, [this] { return m_users == 0; });
    ReleaseLocked();
}

void Win32SerialDevice::ReleaseLocked() {
    if (m_port != INVALID_HANDLE_VALUE) {
        PurgeComm(m_port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
        CloseHandle(m_port);
    }
    CloseHandle(m_closingEvent);
    m_open = false;
    m_port = INVALID_HANDLE_VALUE;
    m_closingEvent = nullptr;
    m_closing = false;
}

}  // namespace

std::unique_ptr<SerialDevice> MakeSerialDevice() {
    return std::make_unique<Win32SerialDevice>();
}

std::string DefaultSerialDevicePath(int port) {
    return port >= 1 && port <= kMaxPortNumber ? PortName(port) : std::string();
}

}  // namespace pelm
