#include "platform/SerialPorts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/RemainingTime.h"
#include "posix/ReaderAlarm.h"
#include "posix/SerialTermios.h"
#include "system/ErrorText.h"

namespace pelm {

namespace {

using SteadyClock = std::chrono::steady_clock;

// In line mode the system shows nothing of a line before its line feed: a reader that has had
// none for this long looks at what is held back, so a line that never ends is still cut. Twice
// the gap between lines of the slowest instruments (one a second), so that a port whose lines
// keep coming is not looked at, and its reader's alarm rings once in this time at most.
constexpr auto kQuietLook = std::chrono::seconds(2);
// A reader about to sleep in a read misses the wake Close sends it: Close sends it again after
// this long.
constexpr auto kWakeAgain = std::chrono::milliseconds(2);

class PosixSerialDevice final : public SerialDevice {
  public:
    ~PosixSerialDevice() override { Close(); }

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
    bool Lost() const override { return m_hungUp; }
    bool Reopen() override;
    bool AwaitDevice(const PortSettings& settings) override;

  private:
    // Holds the port open for one reader call: Close wakes the call and waits for it to end
    // before the descriptors go, so no call ever uses a released or reused descriptor. The
    // port is open while it has its wake-up pipe; its tty is -1 while a lost device is away.
    // A call that may sleep in a read (line mode) names its thread, for Close to wake it.
    class Use {
      public:
        explicit Use(PosixSerialDevice& device, bool maySleepInRead = false) : m_device(device) {
            m_sleeper = maySleepInRead && ReaderAlarm::PrepareThread();
            std::lock_guard lock(device.m_mutex);
            if (device.m_wakeRead < 0 || device.m_closing) return;
            m_fd = device.m_fd;
            m_wakeFd = device.m_wakeRead;
            ++device.m_users;
            if (m_sleeper) device.m_sleepers.push_back(::pthread_self());
        }
        ~Use() {
            if (m_wakeFd < 0) return;
            std::lock_guard lock(m_device.m_mutex);
            if (m_sleeper) {
                auto& sleepers = m_device.m_sleepers;
                const auto self = std::find_if(sleepers.begin(), sleepers.end(), [](pthread_t t) {
                    return ::pthread_equal(t, ::pthread_self()) != 0;
                });
                if (self != sleepers.end()) sleepers.erase(self);
            }
            if (--m_device.m_users == 0) m_device.m_usersGone.notify_all();
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        explicit operator bool() const { return m_wakeFd >= 0; }
        int Fd() const { return m_fd; }
        int WakeFd() const { return m_wakeFd; }

      private:
        PosixSerialDevice& m_device;
        int m_fd = -1;
        int m_wakeFd = -1;
        bool m_sleeper = false;
    };

    // On Linux a poll on the tty reports input only once VMIN bytes are queued, so the reader
    // sleeps through a short tail of bytes instead of waking for each one. Byte mode only.
    void SetWakeCount(int fd, int count);
    // Keeps the opened tty's settings for its two modes: bytes as they come (as opened, and
    // for WaitForBytes), or whole lines (ReadToLineEnd), where the system wakes the reader once
    // a line, at its line feed. Starts in byte mode.
    void TakeModes(int fd, const PortSettings& settings);
    // Puts the tty in line or byte mode; false when it refuses. In line mode its reads sleep
    // until a line has come (where the alarm can wake them), in byte mode they never do.
    bool SetLineMode(int fd, bool line);
    // Takes what a read gives: the bytes, 0 for none, -1 when the read failed (the device
    // marked lost when it went away) or the port is closing.
    int ReadNow(int fd, char* into, int size);
    // What a read's result means, as ReadNow gives it.
    int ReadOutcome(int fd, ssize_t got);
    // The reader's wait in line mode: sleeps in the read itself, which the system ends at a
    // line feed; the alarm or Close ends it early. As ReadNow, 0 when woken without bytes.
    int SleepInRead(int fd, char* into, int size);
    // Sleeps in poll until bytes come, the port closes or wakeAt passes, then takes them; as
    // ReadNow.
    int PollThenRead(const Use& use, char* into, int size, SteadyClock::time_point wakeAt);
    // ReadToLineEnd's wait for a line, limit already within size.
    int TakeLine(const Use& use, char* into, int size, int limit, int timeoutMs);
    // When a line with limitLeft bytes still to go at from could have reached its limit.
    SteadyClock::time_point LookAtLimit(int limitLeft, SteadyClock::time_point from) const;
    // Sleeps on the wake-up pipe alone; true when Close has begun.
    static bool SleepUntilClosed(int wakeFd, int timeoutMs);
    // Opens the tty at path exclusively and applies the settings: the descriptor, or -1 with
    // error saying why and rejected telling whether the device refused the settings.
    static int OpenTty(const std::string& path, const PortSettings& settings, std::string& error,
                       bool& rejected);
    // Takes the opened tty, or with -1 a device yet to appear, as this port with a wake-up pipe
    // of its own; false, the tty released, when no pipe can be made.
    bool Hold(int fd, const std::string& path, const PortSettings& settings);
    void ReleaseLocked();

    std::mutex m_mutex;
    std::condition_variable m_usersGone;
    int m_fd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    // Set under m_mutex; read also by a reader woken from its read.
    std::atomic<bool> m_closing{false};
    int m_users = 0;
    // Threads of the calls under way that may sleep in a read.
    std::vector<pthread_t> m_sleepers;
    // Wakes the reader from a read in line mode; the reader's alone.
    ReaderAlarm m_alarm;
    // Reader-side state of the open tty.
    std::atomic<bool> m_hungUp{false};
    // The tty's modes (see TakeModes); m_byteMode's VMIN is the wake count set now.
    std::mutex m_modeMutex;
    termios m_byteMode{};
    termios m_lineMode{};
    std::atomic<bool> m_inLineMode{false};
    // Whether reads sleep: in line mode, where the alarm can wake them.
    bool m_readsSleep = false;
    // False once the tty refused line mode: its reader then wakes for the bytes as they come.
    bool m_lineModeWorks = true;
    long long m_characterNs = 0;
    // When ReadToLineEnd next looks at the bytes line mode holds back; set at the next wait
    // while m_quietFromNextWait.
    SteadyClock::time_point m_lookAt;
    bool m_quietFromNextWait = false;
    // Why the last Open failed; the opening thread's alone.
    std::string m_lastError;
    // What the port was opened with, for reopening a lost device; set by Open.
    std::string m_path;
    PortSettings m_settings;
};

void CloseQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Gives up a tty opened exclusively.
void ReleaseTty(int& fd) {
    if (fd >= 0) ::ioctl(fd, TIOCNXCL);
    CloseQuietly(fd);
}

SerialOpenResult PosixSerialDevice::Open(const PortSettings& settings) {
    Close();
    m_lastError.clear();
    const std::string path = SerialDevicePath(settings.m_port);
    if (path.empty()) {
        m_lastError = "COM" + std::to_string(settings.m_port) + " is not mapped to a device";
        return SerialOpenResult::OpenFailed;
    }
    bool rejected = false;
    const int fd = OpenTty(path, settings, m_lastError, rejected);
    if (fd < 0) return rejected ? SerialOpenResult::SettingsRejected : SerialOpenResult::OpenFailed;
    return Hold(fd, path, settings) ? SerialOpenResult::Ok : SerialOpenResult::OpenFailed;
}

bool PosixSerialDevice::AwaitDevice(const PortSettings& settings) {
    Close();
    const std::string path = SerialDevicePath(settings.m_port);
    return !path.empty() && Hold(-1, path, settings);
}

bool PosixSerialDevice::Hold(int fd, const std::string& path, const PortSettings& settings) {
    int wake[2] = {-1, -1};
    if (::pipe(wake) != 0) {
        m_lastError = path + ": " + SystemErrorText(errno);
        ReleaseTty(fd);
        return false;
    }
    for (int end : wake) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, O_NONBLOCK);
    }

    std::lock_guard lock(m_mutex);
    m_fd = fd;
    m_wakeRead = wake[0];
    m_wakeWrite = wake[1];
    if (fd >= 0) TakeModes(fd, settings);
    m_hungUp = fd < 0;
    m_path = path;
    m_settings = settings;
    return true;
}

int PosixSerialDevice::OpenTty(const std::string& path, const PortSettings& settings,
                               std::string& error, bool& rejected) {
    // The reason tells the surveyor what to fix; on Linux most often "Permission denied" for a
    // user outside the device's group (dialout).
    const auto failed = [&error, &path](int code) {
        error = path + ": " + SystemErrorText(code);
        return -1;
    };
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    // Ports are never shared: the lock keeps out every other opener of the device (root
    // included), the exclusive mode keeps out programs that do not lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        CloseQuietly(fd);
        // Held by another opener: what the system says of a tty held exclusively.
        return failed(code == EWOULDBLOCK ? EBUSY : code);
    }
    ::ioctl(fd, TIOCEXCL);

    auto reject = [&fd, &path, &error, &rejected](const std::string& reason) {
        error = path + ": " + reason;
        ReleaseTty(fd);
        rejected = true;
        return -1;
    };
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return reject(SystemErrorText(errno));
    const int customRate = ApplyPortSettings(t, settings);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) return reject(SystemErrorText(errno));
    errno = 0;
    if (customRate != 0 && !SetLineRate(fd, customRate)) {
        return reject(errno != 0 ? SystemErrorText(errno)
                                 : "cannot run at " + std::to_string(customRate) + " baud");
    }

    // The modem control lines follow the flow choice: held low unless "Dtr" handshaking asks
    // for them. Ports without modem lines (pseudo-terminals) refuse this harmlessly.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (settings.m_flowIndex == 2) {
        lines = TIOCM_DTR;
        ::ioctl(fd, TIOCMBIS, &lines);
    } else {
        ::ioctl(fd, TIOCMBIC, &lines);
    }
    return fd;
}

bool PosixSerialDevice::Reopen() {
    std::string path;
    PortSettings settings;
    {
        std::lock_guard lock(m_mutex);
        if (m_wakeRead < 0 || m_closing || !m_hungUp) return false;
        path = m_path;
        settings = m_settings;
    }
    // Opened without the lock: a missing device must not hold up a Close.
    std::string error;
    bool rejected = false;
    int fd = OpenTty(path, settings, error, rejected);
    if (fd < 0) return false;

    std::unique_lock lock(m_mutex);
    // A call under way on the lost descriptor ends before it goes.
    m_usersGone.wait(lock, [this] { return m_users == 0; });
    if (m_wakeRead < 0 || m_closing) {
        ReleaseTty(fd);
        return false;
    }
    ReleaseTty(m_fd);
    m_fd = fd;
    TakeModes(fd, settings);
    m_hungUp = false;
    return true;
}

void PosixSerialDevice::TakeModes(int fd, const PortSettings& settings) {
    std::lock_guard lock(m_modeMutex);
    ::tcgetattr(fd, &m_byteMode);
    m_lineMode = LineModeOf(m_byteMode);
    m_inLineMode = false;
    m_readsSleep = false;
    m_lineModeWorks = true;
    int rate = LineRate(fd);
    if (rate <= 0) rate = BaudRateForIndex(settings.m_baudIndex);
    m_characterNs = CharacterTimeNs(m_byteMode, rate > 0 ? rate : 9600);
    m_lookAt = SteadyClock::now() + kQuietLook;
    m_quietFromNextWait = false;
}

bool PosixSerialDevice::SetLineMode(int fd, bool line) {
    std::lock_guard lock(m_modeMutex);
    if (m_inLineMode == line) return true;
    if (::tcsetattr(fd, TCSANOW, line ? &m_lineMode : &m_byteMode) != 0) return false;
    m_inLineMode = line;
    // A poll before each line's read would cost as much again as the read: in line mode the
    // reader sleeps in the read itself.
    const int flags = ::fcntl(fd, F_GETFL);
    const int wanted = line && ReaderAlarm::kAvailable ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    if (flags >= 0 && (wanted == flags || ::fcntl(fd, F_SETFL, wanted) == 0)) {
        m_readsSleep = (wanted & O_NONBLOCK) == 0;
    }
    return true;
}

bool PosixSerialDevice::CanOpen(int port) const {
    const std::string path = SerialDevicePath(port);
    if (path.empty()) return false;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    CloseQuietly(fd);
    return free;
}

int PosixSerialDevice::BytesWaiting() {
    Use use(*this);
    if (!use || m_hungUp) return -1;
    int waiting = 0;
    if (::ioctl(use.Fd(), FIONREAD, &waiting) != 0) return -1;
    return waiting;
}

void PosixSerialDevice::SetWakeCount(int fd, int count) {
#ifdef __linux__
    std::lock_guard lock(m_modeMutex);
    if (m_inLineMode || m_byteMode.c_cc[VMIN] == count) return;
    termios t = m_byteMode;
    t.c_cc[VMIN] = static_cast<cc_t>(count);
    if (::tcsetattr(fd, TCSANOW, &t) == 0) m_byteMode = t;
#else
    (void)fd;
    (void)count;
#endif
}

bool PosixSerialDevice::SleepUntilClosed(int wakeFd, int timeoutMs) {
    pollfd wake{wakeFd, POLLIN, 0};
    const auto start = SteadyClock::now();
    while (true) {
        const int ready = ::poll(&wake, 1, RemainingMs(timeoutMs, start));
        if (ready >= 0 || errno != EINTR) return ready > 0;
    }
}

int PosixSerialDevice::WaitForBytes(int minimum, int timeoutMs) {
    Use use(*this);
    if (!use) return -1;
    if (minimum < 1) minimum = 1;
    if (minimum > 255) minimum = 255;
    // A device that went away (a USB adapter pulled, the far end of a pseudo-terminal closed)
    // stays silent until the port is closed or reopened, however often it is asked.
    if (m_hungUp) {
        SleepUntilClosed(use.WakeFd(), timeoutMs);
        return -1;
    }
    // A count of bytes needs them all in sight.
    SetLineMode(use.Fd(), false);
    const auto start = SteadyClock::now();
    while (true) {
        int waiting = 0;
        // Its going ends the wait at once, so the reader learns of it.
        if (::ioctl(use.Fd(), FIONREAD, &waiting) != 0) {
            m_hungUp = true;
            return -1;
        }
        if (waiting >= minimum) return waiting;
        const int remaining = RemainingMs(timeoutMs, start);
        if (remaining == 0) return waiting;

        SetWakeCount(use.Fd(), minimum);
        pollfd fds[2] = {{use.Fd(), POLLIN, 0}, {use.WakeFd(), POLLIN, 0}};
        if (::poll(fds, 2, remaining) < 0) {
            if (errno == EINTR) continue;
            m_hungUp = true;
            return -1;
        }
        if (fds[1].revents != 0) return -1;
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            m_hungUp = true;
            return -1;
        }
        if ((fds[0].revents & POLLIN) != 0 && ::ioctl(use.Fd(), FIONREAD, &waiting) == 0 &&
            waiting < minimum) {
            // Where poll ignores VMIN a short tail wakes us at once: pause rather than spin.
            if (SleepUntilClosed(use.WakeFd(), 5)) return -1;
        }
    }
}

int PosixSerialDevice::ReadNow(int fd, char* into, int size) {
    while (true) {
        const ssize_t got = ::read(fd, into, static_cast<std::size_t>(size));
        if (got < 0 && errno == EINTR) {
            // Woken by Close, or by an alarm meant for another wait.
            if (m_closing) return -1;
            continue;
        }
        return ReadOutcome(fd, got);
    }
}

int PosixSerialDevice::ReadOutcome(int fd, ssize_t got) {
    if (got > 0) return static_cast<int>(got);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    if (got == 0) {
        // End of file on a tty: the other end hung up. In line mode a read also gives nothing
        // for a NUL that ended the bytes queued when the mode changed; the tty then is still
        // there.
        pollfd tty{fd, POLLIN, 0};
        if (::poll(&tty, 1, 0) >= 0 && (tty.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
            return 0;
        }
        m_hungUp = true;
        return -1;
    }
    if (errno == EIO) m_hungUp = true;
    return -1;
}

int PosixSerialDevice::Read(char* into, int size) {
    Use use(*this, true);
    if (!use || m_hungUp || size <= 0) return 0;
    while (true) {
        const int got = ReadNow(use.Fd(), into, size);
        if (got != 0) return got > 0 ? got : 0;

        SetWakeCount(use.Fd(), 1);
        pollfd fds[2] = {{use.Fd(), POLLIN, 0}, {use.WakeFd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        if (fds[1].revents != 0) return 0;
        if ((fds[0].revents & POLLIN) == 0 &&
            (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            m_hungUp = true;
            return 0;
        }
    }
}

SteadyClock::time_point PosixSerialDevice::LookAtLimit(int limitLeft,
                                                       SteadyClock::time_point from) const {
    // One character more, so a line that fills its limit exactly ends before the look.
    return from + std::chrono::nanoseconds((std::max(limitLeft, 0) + 1LL) * m_characterNs);
}

int PosixSerialDevice::SleepInRead(int fd, char* into, int size) {
    if (m_closing) return -1;
    const ssize_t got = ::read(fd, into, static_cast<std::size_t>(size));
    if (got < 0 && errno == EINTR) return m_closing ? -1 : 0;
    return ReadOutcome(fd, got);
}

int PosixSerialDevice::PollThenRead(const Use& use, char* into, int size,
                                    SteadyClock::time_point wakeAt) {
    int waitMs = -1;
    if (wakeAt != SteadyClock::time_point::max()) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(wakeAt - SteadyClock::now()).count();
        waitMs = static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
    }
    pollfd fds[2] = {{use.Fd(), POLLIN, 0}, {use.WakeFd(), POLLIN, 0}};
    if (::poll(fds, 2, waitMs) < 0) {
        if (errno == EINTR) return 0;
        m_hungUp = true;
        return -1;
    }
    if (fds[1].revents != 0) return -1;
    if ((fds[0].revents & POLLIN) != 0) return ReadNow(use.Fd(), into, size);
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        m_hungUp = true;
        return -1;
    }
    return 0;
}

int PosixSerialDevice::ReadToLineEnd(char* into, int size, int limit, int timeoutMs) {
    Use use(*this, true);
    if (!use || m_hungUp) return -1;
    if (size <= 0) return 0;
    const int taken = TakeLine(use, into, size, std::clamp(limit, 1, size), timeoutMs);
    // After a line the reader is soon back, and the alarm set for its next wait most often
    // stands. Otherwise it waits elsewhere for a while (a lost device, a quiet port): the alarm
    // must not ring there.
    if (taken <= 0) m_alarm.Silence();
    return taken;
}

int PosixSerialDevice::TakeLine(const Use& use, char* into, int size, int limit, int timeoutMs) {
    const int fd = use.Fd();
    const auto giveUpAt = timeoutMs < 0 ? SteadyClock::time_point::max()
                                        : SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    const auto quiet = [&](SteadyClock::time_point from) {
        return std::max(from + kQuietLook, LookAtLimit(limit, from));
    };
    int taken = 0;
    // Takes bytes read; true once the line has ended or reached its limit. Until it ends, the
    // next look is due when the rest of its limit could have come. After a whole line the quiet
    // look is counted from the next wait, which reads the clock anyway: the line goes on first.
    const auto take = [&](int got) {
        const bool ended =
            std::memchr(into + taken, '\n', static_cast<std::size_t>(got)) != nullptr;
        taken += got;
        m_quietFromNextWait = ended;
        if (!ended) m_lookAt = LookAtLimit(limit - taken, SteadyClock::now());
        return ended || taken >= limit;
    };
    while (true) {
        if (!m_inLineMode && m_lineModeWorks) {
            // Bytes queued when the mode changes would reach the next read as one line: they are
            // taken first.
            const int got = ReadNow(fd, into + taken, size - taken);
            if (got < 0) return -1;
            if (got > 0 && take(got)) return taken;
            if (!SetLineMode(fd, true)) m_lineModeWorks = false;
        }
        const bool holding = m_inLineMode;
        // A tty without line mode wakes for the bytes as they come, as plain reads do.
        if (!holding) SetWakeCount(fd, 1);

        const auto now = SteadyClock::now();
        if (now >= giveUpAt) return taken;
        if (m_quietFromNextWait) {
            m_lookAt = quiet(now);
            m_quietFromNextWait = false;
        }
        const auto wakeAt = holding ? std::min(giveUpAt, m_lookAt) : giveUpAt;
        const bool sleep = holding && m_readsSleep && wakeAt > now && m_alarm.WakeBy(wakeAt, now);
        const int got = sleep ? SleepInRead(fd, into + taken, size - taken)
                              : PollThenRead(use, into + taken, size - taken, wakeAt);
        if (got < 0) return -1;
        if (got > 0 && take(got)) return taken;
        if (got > 0 || !holding || SteadyClock::now() < m_lookAt) continue;

        // The look: byte mode shows every byte held back; line mode follows at the loop's top.
        // A tty that cannot leave line mode has failed: it is taken as gone, to be opened
        // again.
        if (!SetLineMode(fd, false)) {
            m_hungUp = true;
            return -1;
        }
        const int held = ReadNow(fd, into + taken, size - taken);
        if (held < 0) return -1;
        if (held > 0 && take(held)) return taken;
        if (held == 0) m_lookAt = quiet(SteadyClock::now());
    }
}

void PosixSerialDevice::Purge() {
    Use use(*this);
    if (use && !m_hungUp) ::tcflush(use.Fd(), TCIOFLUSH);
}

void PosixSerialDevice::Close() {
    std::unique_lock lock(m_mutex);
    if (m_wakeRead < 0) return;
    m_closing = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t sent = ::write(m_wakeWrite, &wake, 1);
    while (m_users > 0) {
        for (const pthread_t reader : m_sleepers) ReaderAlarm::Wake(reader);
        m_usersGone.wait_for(lock, kWakeAgain);
    }
    ReleaseLocked();
}

void PosixSerialDevice::ReleaseLocked() {
    // Handed back as it was opened, in byte mode, for whoever opens it next.
    if (m_fd >= 0 && !m_hungUp) SetLineMode(m_fd, false);
    ReleaseTty(m_fd);
    CloseQuietly(m_wakeRead);
    CloseQuietly(m_wakeWrite);
    m_alarm.Release();
    m_closing = false;
}

}  // namespace

std::unique_ptr<SerialDevice> MakeSerialDevice() {
    return std::make_unique<PosixSerialDevice>();
}

// A fixed layout, so a port number in a settings file means the same device every day:
// COM1-COM10 are /dev/ttyS0-9 (built-in and PCI ports), COM11-COM30 /dev/ttyUSB0-19 (USB
// serial adapters), COM31-COM50 /dev/ttyACM0-19 (USB modems, as many GNSS receivers appear).
std::string DefaultSerialDevicePath(int port) {
    if (port >= 1 && port <= 10) return "/dev/ttyS" + std::to_string(port - 1);
    if (port >= 11 && port <= 30) return "/dev/ttyUSB" + std::to_string(port - 11);
    if (port >= 31 && port <= 50) return "/dev/ttyACM" + std::to_string(port - 31);
    return {};
}

}  // namespace pelm
