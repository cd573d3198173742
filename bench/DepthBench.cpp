/*
 * Times the depth-line parsers and the document's whole depth-string handler. Each format's 256
 * lines come from one sine-shaped depth profile; they are built on first use and kept in a
 * function-local static. RunParser steps through them so that each iteration parses the next line.
 * The handler benchmarks build a BenchDocument and send its datagrams to a loopback Listener. That
 * listener is drained once per pass over the lines, and the datagrams it received are reported
 * next to the iteration count.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "parse/DepthParsers.h"
#include "support/DocTestPeer.h"

namespace pelm {
namespace {

constexpr int kLines = 256;

// Depths along a survey line, 0.5 m to 40 m, each written the way the format writes it.
std::vector<std::string> Lines(const char* format, double scale = 1.0) {
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
        // Spans 0.5 to 40.0 times scale: at i = 0 the depth is 20.25, and near i = 16 the sine is
        // about 1, giving about 40.0.
        const double depth = (20.25 + 19.75 * std::sin(i * 0.1)) * scale;
        char line[128];
        // The depth is passed in metres, in feet (x 3.28084) and in fathoms (/ 1.8288). A plain
        // format uses only the first value; the positional NMEA format picks all three in its own
        // order.
        std::snprintf(line, sizeof line, format, depth, depth * 3.28084, depth / 1.8288);
        lines.emplace_back(line);
    }
    return lines;
}

const std::vector<std::string>& NativeLines() {
    static const auto lines = Lines("1 %.2f 0.0 0.0 0.0 12.5 100 24");
    return lines;
}
const std::vector<std::string>& NmeaLines() {
    static const auto lines = [] {
        auto dbt = Lines("$SDDBT,%2$.1f,f,%1$.2f,M,%3$.2f,F*3A");
        const auto dpt = Lines("$SDDPT,%.2f,0.50*4B");
        // Odd indices get DPT sentences, so DBT and DPT alternate through the list.
        for (int i = 1; i < kLines; i += 2) dbt[i] = dpt[i];
        return dbt;
    }();
    return lines;
}
const std::vector<std::string>& OdomLines() {
    // With scale 100 the value runs from 50 to 4000, zero-padded to seven characters: 50 is
    // written as 0050.00 and i = 0 as 2025.00.
    static const auto lines = Lines("et %07.2f E", 100.0);
    return lines;
}
const std::vector<std::string>& DesoLines() {
    static const auto lines = Lines("DA %.2f m");
    return lines;
}
const std::vector<std::string>& AsciiLines() {
    static const auto lines = Lines("%.2f");
    return lines;
}

template <typename Parse>
void RunParser(benchmark::State& state, const std::vector<std::string>& lines, Parse parse) {
    std::size_t i = 0;
    for (auto _ : state) {
        // Keeps the parse result alive, so the call is not optimised away.
        benchmark::DoNotOptimize(parse(lines[i]));
        // Wraps after the last line, so a run longer than 256 iterations repeats the same lines in
        // order.
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ParseNative(benchmark::State& s) {
    RunParser(s, NativeLines(), ParseNative);
}
void BM_ParseNmeaDepth(benchmark::State& s) {
    RunParser(s, NmeaLines(), ParseNmeaDepth);
}
void BM_ParseOdom(benchmark::State& s) {
    RunParser(s, OdomLines(), ParseOdom);
}
void BM_ParseDeso(benchmark::State& s) {
    RunParser(s, DesoLines(), ParseDeso);
}
void BM_ParseAscii(benchmark::State& s) {
    RunParser(s, AsciiLines(), ParseAscii);
}
BENCHMARK(BM_ParseNative);
BENCHMARK(BM_ParseNmeaDepth);
BENCHMARK(BM_ParseOdom);
BENCHMARK(BM_ParseDeso);
BENCHMARK(BM_ParseAscii);

// The same native sentences through the C library's sscanf, for comparison.
void BM_ParseNativeWithSscanf(benchmark::State& state) {
    // Reads the same eight fields as the native format and returns sscanf's count of converted
    // fields; the three unused doubles all go into one variable.
    RunParser(state, NativeLines(), [](const std::string& line) {
        int index = 0, qa = 0, status = 0;
        double depth = 0, aux = 0, discarded = 0;
        return std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %d %d", &index, &depth, &aux,
                           &discarded, &discarded, &discarded, &qa, &status);
    });
}
BENCHMARK(BM_ParseNativeWithSscanf);

// A listener on 127.0.0.1 that the benchmark empties now and then, so that datagrams are
// delivered rather than dropped at a full queue.
class Listener {
  public:
    Listener() {
        // Non-blocking, so the recv loop in Drain ends on the first empty read instead of waiting.
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        socklen_t size = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size);
        // Binding to port 0 lets the system choose a free port; getsockname reads back which one
        // it chose.
        m_port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    int Port() const { return m_port; }
    long Drain() {
        char buffer[2048];
        long count = 0;
        while (::recv(m_fd, buffer, sizeof buffer, 0) >= 0) ++count;
        return count;
    }

  private:
    int m_fd = -1;
    int m_port = 0;
};

// One line from the sounder to the datagram, the depth text and the record, per format.
void BM_OnDepthString(benchmark::State& state) {
    // A value from 0 to 4, set by the DenseRange below. It picks the line list in the order
    // native, NMEA, odometer, Deso, ASCII, and is also stored as the document's sounder format.
    const int format = static_cast<int>(state.range(0));
    const std::vector<std::string>* lines[] = {&NativeLines(), &NmeaLines(), &OdomLines(),
                                               &DesoLines(), &AsciiLines()};
    bench::BenchDocument fixture;
    CPelmDoc& doc = fixture.doc;
    // The address is set first, and CreateDgramSocket is then given the listener's port.
    StateOf(doc).m_dgram.m_strDgramAddress = "127.0.0.1";
    Listener listener;
    doc.CreateDgramSocket(listener.Port());
    StateOf(doc).m_sounder.m_sounderFormat = format;
    StateOf(doc).m_sounder.m_soundVelocity = 1480;
    StateOf(doc).m_sounder.m_latencyAdjust = true;

    long received = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        doc.OnDepthString((*lines[format])[i]);
        i = (i + 1) % kLines;
        // i returns to 0 once every 256 lines. Draining then keeps the socket queue from filling,
        // so datagrams are not dropped.
        if (i == 0) received += listener.Drain();
    }
    // Collects the datagrams from the last, partial pass.
    received += listener.Drain();
    state.SetItemsProcessed(state.iterations());
    // A received count below the iteration count means some datagrams did not arrive.
    state.counters["received"] = static_cast<double>(received);
}
BENCHMARK(BM_OnDepthString)->DenseRange(0, 4)->ArgName("format");

// The same handling with datagram output off (port 0): what the handler costs apart from the
// network.
void BM_OnDepthStringOutputOff(benchmark::State& state) {
    bench::BenchDocument fixture;
    // Sets the datagram port to 0 and recreates the socket with it, so no datagrams are sent.
    fixture.TurnOffDatagrams();
    CPelmDoc& doc = fixture.doc;
    StateOf(doc).m_sounder.m_latencyAdjust = true;
    std::size_t i = 0;
    for (auto _ : state) {
        doc.OnDepthString(NativeLines()[i]);
        i = (i + 1) % kLines;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnDepthStringOutputOff);

}  // namespace
}  // namespace pelm
