#include "DatagramText.h"

namespace {

// Reads numbers the way the C library's formatted input does, but with "." as the decimal point
// whatever the user's locale, so a German desktop lists the same datagrams as an English one.
class CNumberScanner {
  public:
    explicit CNumberScanner(QStringView text) : m_text(text) {}

    // [+-]digits
    bool ReadInteger() {
        SkipSpace();
        AcceptSign();
        return AcceptDigits();
    }

    // [+-] then digits with an optional point and exponent, or "inf", "infinity", "nan".
    bool ReadReal() {
        SkipSpace();
        AcceptSign();
        if (AcceptWord(u"inf")) {
            AcceptWord(u"inity");
            return true;
        }
        if (AcceptWord(u"nan")) {
            AcceptNanPayload();
            return true;
        }
        const qsizetype start = m_pos;
        bool bDigits = AcceptDigits();
        if (Accept(u'.')) bDigits = AcceptDigits() || bDigits;
        if (!bDigits) {
            m_pos = start;
            return false;
        }
        AcceptExponent();
        return true;
    }

  private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char16_t Peek() const { return AtEnd() ? u'\0' : m_text[m_pos].unicode(); }

    void SkipSpace() {
        while (!AtEnd()) {
            const char16_t c = Peek();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r')
                break;
            ++m_pos;
        }
    }

    bool Accept(char16_t c) {
        if (AtEnd() || Peek() != c) return false;
        ++m_pos;
        return true;
    }

    void AcceptSign() {
        if (!Accept(u'+')) Accept(u'-');
    }

    bool AcceptDigits() {
        const qsizetype start = m_pos;
        while (!AtEnd() && Peek() >= u'0' && Peek() <= u'9') ++m_pos;
        return m_pos > start;
    }

    bool AcceptWord(QStringView word) {
        if (!m_text.mid(m_pos).startsWith(word, Qt::CaseInsensitive)) return false;
        m_pos += word.size();
        return true;
    }

    // "nan(chars)": the payload belongs to the number only when it is closed.
    void AcceptNanPayload() {
        const qsizetype start = m_pos;
        if (!Accept(u'(')) return;
        while (!AtEnd() && (m_text[m_pos].isLetterOrNumber() || Peek() == u'_')) ++m_pos;
        if (!Accept(u')')) m_pos = start;
    }

    // An exponent without digits ("1e", "1e+") is not part of the number.
    void AcceptExponent() {
        const qsizetype start = m_pos;
        if (!Accept(u'e') && !Accept(u'E')) return;
        AcceptSign();
        if (!AcceptDigits()) m_pos = start;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

}  // namespace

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
