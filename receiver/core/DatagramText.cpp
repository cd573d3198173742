#include "DatagramText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Past its end the text reads as a zero character, as a C string ends; no number holds one.
char16_t CharAt(QStringView text, qsizetype i) {
    return i < text.size() ? text[i].unicode() : u'\0';
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Whether the characters from i on start with word, in any case.
bool HasWordAt(QStringView text, qsizetype i, std::u16string_view word) {
    for (const char16_t c : word)
        if (Lower(CharAt(text, i++)) != c) return false;
    return true;
}

// Whether a numeral too far from 1 for a double is too large rather than too small: the place of
// its first significant digit moved by its exponent. Such a numeral lies hundreds of places from
// 1, so the estimate need not be exact.
bool IsTooLarge(std::string_view numeral, bool bHex) {
    const char expChar = bHex ? 'p' : 'e';
    long long nPlaces = 0;  // 1 when the first significant digit is a unit, 0 for a tenth, ...
    bool bPoint = false;
    bool bSignificant = false;
    std::size_t i = 0;
    for (; i < numeral.size() && numeral[i] != expChar; ++i) {
        if (numeral[i] == '.') {
            bPoint = true;
        } else if (bSignificant || numeral[i] != '0') {
            bSignificant = true;
            if (!bPoint) ++nPlaces;
        } else if (bPoint) {
            --nPlaces;
        }
    }
    long long nExponent = 0;
    bool bNegative = false;
    if (i < numeral.size()) {
        ++i;
        if (i < numeral.size() && (numeral[i] == '-' || numeral[i] == '+'))
            bNegative = numeral[i++] == '-';
        constexpr long long kFarEnough = 1'000'000'000;
        for (; i < numeral.size(); ++i)
            nExponent = std::min(nExponent * 10 + (numeral[i] - '0'), kFarEnough);
    }
    return nPlaces * (bHex ? 4 : 1) + (bNegative ? -nExponent : nExponent) > 0;
}

// Reads numbers the way the C library's formatted input does, but with "." as the decimal point
// whatever the user's locale, so a German desktop lists the same datagrams as an English one.
class CNumberScanner {
  public:
    explicit CNumberScanner(QStringView text) : m_text(text) {}

    // [+-]digits
    bool ReadInteger() {
        while (IsSpace(CharAt(m_text, m_pos))) ++m_pos;
        if (CharAt(m_text, m_pos) == u'+' || CharAt(m_text, m_pos) == u'-') ++m_pos;
        const qsizetype start = m_pos;
        while (IsDigit(CharAt(m_text, m_pos))) ++m_pos;
        return m_pos > start;
    }

    bool ReadReal() {
        double value = 0;
        const qsizetype nRead = ScanReal(m_text.mid(m_pos), value);
        m_pos += nRead;
        return nRead > 0;
    }

  private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

}  // namespace

qsizetype ScanReal(QStringView text, double& value) {
    qsizetype pos = 0;
    while (IsSpace(CharAt(text, pos))) ++pos;
    bool bNegative = false;
    if (CharAt(text, pos) == u'+' || CharAt(text, pos) == u'-')
        bNegative = CharAt(text, pos++) == u'-';
    const auto sign = [bNegative](double magnitude) { return bNegative ? -magnitude : magnitude; };

    // The library takes a word only whole: "infin" is no number at all, though "inf" starts it.
    if (Lower(CharAt(text, pos)) == u'n') {
        if (!HasWordAt(text, pos, u"nan")) return 0;
        // A payload in brackets is left unread.
        value = sign(std::numeric_limits<double>::quiet_NaN());
        return pos + 3;
    }
    if (Lower(CharAt(text, pos)) == u'i') {
        if (!HasWordAt(text, pos, u"inf")) return 0;
        pos += 3;
        if (Lower(CharAt(text, pos)) == u'i') {
            if (!HasWordAt(text, pos, u"inity")) return 0;
            pos += 5;
        }
        value = sign(std::numeric_limits<double>::infinity());
        return pos;
    }

    // The library takes characters while they may still continue a number and gives back only
    // the one that cannot, so "1e", "1e+" and "0x1p" are read whole; their value is that of the
    // longest number they start with.
    std::string numeral;  // without sign and "0x"; the exponent letter in lower case
    bool bHex = false;
    bool bDigits = false;
    if (CharAt(text, pos) == u'0') {
        ++pos;
        if (Lower(CharAt(text, pos)) == u'x') {
            ++pos;
            bHex = true;
        } else {
            numeral += '0';
            bDigits = true;
        }
    }
    const char16_t expChar = bHex ? u'p' : u'e';
    bool bPoint = false;
    bool bExponent = false;
    for (;; ++pos) {
        const char16_t c = CharAt(text, pos);
        if (IsDigit(c) || (bHex && !bExponent && IsHexDigit(c))) {
            bDigits = true;
        } else if (bDigits && !bExponent && Lower(c) == expChar) {
            bExponent = bPoint = true;
        } else if (!bPoint && c == u'.') {
            bPoint = true;
        } else if (!(bExponent && numeral.back() == expChar && (c == u'+' || c == u'-'))) {
            break;  // a sign is taken only right after the exponent letter
        }
        numeral += static_cast<char>(Lower(c));
    }
    // "0x" followed by nothing of a number is refused, though its "0" would be one.
    if (bHex && numeral.empty()) return 0;

    double magnitude = 0;
    const char* const first = numeral.data();
    const char* const last = first + numeral.size();
    const std::chars_format format = bHex ? std::chars_format::hex : std::chars_format::general;
    const std::from_chars_result result = std::from_chars(first, last, magnitude, format);
    if (result.ec == std::errc::result_out_of_range) {
        magnitude = IsTooLarge(numeral, bHex) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        // "0x." is the "0" of its prefix; "." alone is nothing.
        if (!bHex) return 0;
        magnitude = 0;
    }
    value = sign(magnitude);
    return pos;
}

QString DatagramText(const QByteArray& bytes) {
    QByteArrayView text(bytes.constData(), qMin(bytes.size(), kDatagramBufferSize));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0' || c == '\r' || c == '\n') {
            text.truncate(i);
            break;
        }
    }
    return QString::fromLatin1(text);
}

bool IsSoundingDatagram(QStringView text) {
    CNumberScanner scanner(text);
    // The logger writes an index, depth, pitch, roll, heave, an auxiliary value, QA, status and
    // the latency stamp: one integer, five reals, three integers.
    if (!scanner.ReadInteger()) return false;
    for (int i = 0; i < 5; ++i)
        if (!scanner.ReadReal()) return false;
    for (int i = 0; i < 3; ++i)
        if (!scanner.ReadInteger()) return false;
    return true;
}
