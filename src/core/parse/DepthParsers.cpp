#include "parse/DepthParsers.h"

#include <algorithm>
#include <string>

#include "parse/NumberScan.h"

namespace pelm {

namespace {

constexpr std::string_view kBlanks = " \t\n\v\f\r";

bool IsBlank(std::string_view field) {
    return field.find_first_not_of(kBlanks) == std::string_view::npos;
}

std::string_view Trimmed(std::string_view field) {
    const std::size_t first = field.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return field.substr(first, field.find_last_not_of(kBlanks) - first + 1);
}

DepthReading ReadOneReal(std::string_view line, std::size_t from) {
    DepthReading reading;
    if (from > line.size()) return reading;
    reading.ok = ScanReal(line, from, reading.depth);
    return reading;
}

// The depth of a two-field sentence such as DPT: the two fields, each behind the blank its
// gathering starts with, and a closing " 0.0" are read as two reals and added. An empty offset
// thus adds 0.0, and an empty depth lets the offset stand in for it.
DepthReading TwoFieldDepth(std::string_view first, std::string_view second) {
    constexpr std::string_view kTail = " 0.0";
    const std::size_t size = 1 + first.size() + 2 + second.size() + kTail.size();
    char small[128];
    std::string large;
    char* text = small;
    if (size > sizeof small) {
        large.resize(size);
        text = large.data();
    }
    char* out = text;
    *out++ = ' ';
    out = std::copy(first.begin(), first.end(), out);
    *out++ = ' ';
    *out++ = ' ';
    out = std::copy(second.begin(), second.end(), out);
    std::copy(kTail.begin(), kTail.end(), out);

    const std::string_view joined(text, size);
    std::size_t pos = 0;
    double depth = 0.0;
    double offset = 0.0;
    DepthReading reading;
    if (ScanReal(joined, pos, depth) && ScanReal(joined, pos, offset)) {
        reading.ok = true;
        reading.depth = depth + offset;
    }
    return reading;
}

}  // namespace

NativeReading ParseNative(std::string_view line) {
    NativeReading r;
    std::size_t pos = 0;
    double discarded = 0.0;
    if (!ScanInt(line, pos, r.sounderIndex)) return r;
    ++r.converted;
    if (!ScanReal(line, pos, r.depth)) return r;
    ++r.converted;
    if (!ScanReal(line, pos, r.sounderAux)) return r;
    ++r.converted;
    for (int i = 0; i < 3; ++i) {
        if (!ScanReal(line, pos, discarded)) return r;
        ++r.converted;
    }
    if (!ScanInt(line, pos, r.qa)) return r;
    ++r.converted;
    if (!ScanInt(line, pos, r.sounderStatus)) return r;
    ++r.converted;
    return r;
}

DepthReading ParseNmeaDepth(std::string_view line) {
    if (line.empty() || line[0] != '$') return {};
    // Each "," or "*" closes a field; text behind the last one (the checksum) is no field.
    // Seven for a whole DBT: feet, "f", metres, "M", fathoms, "F".
    constexpr int kWanted = 7;
    std::size_t separators[kWanted] = {};
    int fields = 0;
    for (std::size_t i = 1; i < line.size() && fields < kWanted; ++i) {
        if (line[i] == ',' || line[i] == '*') separators[fields++] = i;
    }
    auto field = [&](int k) {
        return line.substr(separators[k - 1] + 1, separators[k] - separators[k - 1] - 1);
    };
    const std::size_t dbt = line.find("DBT");
    if (dbt != std::string_view::npos && dbt > 0 && fields >= 4) {
        const DepthReading metres = ReadOneReal(field(3), 0);
        if (metres.ok || !IsBlank(field(3))) return metres;
        // A sounder set to feet or fathoms leaves the metres empty: its depth is converted
        // rather than lost, each value taken only beside its own unit letter.
        auto inUnit = [&](int value, char unit, double metresPerUnit) {
            DepthReading reading;
            if (fields <= value + 1 || Trimmed(field(value + 1)) != std::string_view(&unit, 1)) {
                return reading;
            }
            reading = ReadOneReal(field(value), 0);
            reading.depth *= metresPerUnit;
            return reading;
        };
        const DepthReading feet = inUnit(1, 'f', 0.3048);
        return feet.ok ? feet : inUnit(5, 'F', 1.8288);
    }
    if (fields < 3) return {};
    // Only a DPT, of any talker, or a maker's own sentence carries depth and offset in its
    // first two fields; a multiplexer's heading, time or satellite sentences are no depth.
    const std::string_view address = line.substr(1, separators[0] - 1);
    if (!address.ends_with("DPT") && !address.starts_with('P')) return {};
    // Without a bottom the sounder leaves the depth empty: the offset is no depth.
    if (IsBlank(field(1))) return {};
    return TwoFieldDepth(field(1), field(2));
}

OdomReading ParseOdom(std::string_view line) {
    OdomReading r;
    const std::size_t et = line.find("et");
    const std::size_t from = et == std::string_view::npos ? 2 : et + 3;
    const std::size_t e = line.find('E');
    r.qa = (e != std::string_view::npos && e > 0) ? 20 : 120;
    const DepthReading centimetres = ReadOneReal(line, from);
    r.ok = centimetres.ok;
    if (r.ok) r.depth = centimetres.depth / 100.0;
    return r;
}

DepthReading ParseDeso(std::string_view line) {
    const std::size_t da = line.find("DA");
    if (da == std::string_view::npos) return {};
    return ReadOneReal(line, da + 2);
}

DepthReading ParseAscii(std::string_view line) {
    return ReadOneReal(line, 0);
}

}  // namespace pelm
