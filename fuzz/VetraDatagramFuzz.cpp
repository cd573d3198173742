// Vetra's reading of a received datagram. The text is the datagram's first 80 bytes as 8-bit
// text up to the first zero byte, CR or LF. The sounding test reads the nine values as the C
// library's "%ld%lf%lf%lf%lf%lf%ld%ld%ld" reads them: on text made only of the characters numbers
// are written with (digits, signs, points, blanks, exponent and hexadecimal marks, "inf", "nan"
// and its parentheses) the library is the yardstick, and once the nine values are there, anything
// written after them leaves the answer yes.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "DatagramText.h"

namespace {

void Check(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DatagramText(bytes);
    const qsizetype kept = qMin(bytes.size(), kDatagramBufferSize);
    Check(text.size() <= kept, "text within the receive buffer");
    Check(text == QString::fromLatin1(bytes.left(text.size())), "text is the datagram's start");
    if (text.size() < kept) {
        const char end = bytes[text.size()];
        Check(end == '\0' || end == '\r' || end == '\n', "text ends at zero, CR or LF only");
    }
    for (const QChar c : text) {
        Check(c != u'\0' && c != u'\r' && c != u'\n', "one line per datagram");
    }

    if (IsSoundingDatagram(text)) {
        Check(IsSoundingDatagram(text + QString::fromLatin1(bytes)), "text after the nine values");
    }

    static constexpr std::string_view kNumberText = "0123456789 +-.\teExXpPnaNAifIF()_";
    std::string plain;
    for (std::size_t i = 0; i < size; ++i)
        plain.push_back(kNumberText[data[i] % kNumberText.size()]);
    long integer = 0;
    double real = 0;
    const bool library = std::sscanf(plain.c_str(), "%ld%lf%lf%lf%lf%lf%ld%ld%ld", &integer, &real,
                                     &real, &real, &real, &real, &integer, &integer, &integer) == 9;
    Check(IsSoundingDatagram(QString::fromLatin1(plain)) == library,
          "nine values exactly when the library reads nine");
    return 0;
}
