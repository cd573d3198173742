/*
 * Builds NMEA 0183 depth sentences and parses the address:port target they go to. DptSentence and
 * DbtSentence format a body, and NmeaSentence frames it with the XOR checksum from NmeaChecksum.
 * ParseNmeaDepthTarget splits the text at its last colon and keeps the address only if
 * IsDottedQuad accepts it.
 */
#include "document/NmeaDepth.h"

#include <cstdio>

#include "parse/WholeNumber.h"

namespace pelm {

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kFeetPerFathom = 6.0;

}  // namespace

bool IsDottedQuad(std::string_view text) {
    for (int part = 0; part < 4; ++part) {
        // Each of the first three parts must end at a dot no more than three characters in. The
        // fourth part runs to the end of what is left, so "1.2.3.4444" fails.
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos || dot == 0 || dot > 3) return false;
        // "010" is no number the sender reads: it refuses leading zeros.
        if ((dot > 1 && text[0] == '0') || !NumberIn(text.substr(0, dot), 0, 255)) return false;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return text.empty();
}

unsigned NmeaChecksum(std::string_view body) {
    unsigned checksum = 0;
    for (char c : body) checksum ^= static_cast<unsigned char>(c);
    return checksum;
}

std::string NmeaSentence(std::string_view body) {
    char tail[8];
    // The checksum of bytes XORed together stays below 256, so tail always fits "*FF\r\n" and its
    // terminator.
    std::snprintf(tail, sizeof tail, "*%02X\r\n", NmeaChecksum(body));
    return "$" + std::string(body) + tail;
}

std::string DptSentence(double depth) {
    char body[400];
    std::snprintf(body, sizeof body, "SDDPT,%.2f,0.0", depth);
    return NmeaSentence(body);
}

std::string DbtSentence(double depth) {
    const double feet = depth / kMetresPerFoot;
    char body[1200];
    std::snprintf(body, sizeof body, "SDDBT,%.1f,f,%.2f,M,%.2f,F", feet, depth,
                  feet / kFeetPerFathom);
    return NmeaSentence(body);
}

std::optional<NmeaDepthTarget> ParseNmeaDepthTarget(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string address = text.substr(0, colon);
    const std::optional<int> port = NumberIn(std::string_view(text).substr(colon + 1), 1, 65535);
    if (!port || !IsDottedQuad(address)) return std::nullopt;
    return NmeaDepthTarget{address, *port};
}

}  // namespace pelm
