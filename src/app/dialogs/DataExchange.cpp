/*
 * Reads and checks the numbers typed into dialog fields. Any check that fails goes through Fail,
 * which shows the text through the UserInterface, focuses the field and selects a line edit's text
 * so that typing replaces it. Integer and PositiveInteger share WholeNumber and then narrow the
 * result to their own type's range. Number scans a real with ScanReal and checks its range as a
 * separate step.
 */
#include "dialogs/DataExchange.h"

#include <QLineEdit>
#include <QString>
#include <climits>
#include <string>

#include "parse/NumberScan.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

// Digits with an optional sign between optional spaces; nothing for anything else or a value
// beyond 64 bits.
std::optional<long long> WholeNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Base 10, so "010" reads as 10 and "0x10" fails. Empty text and values beyond 64 bits also
    // set ok to false.
    const long long value = trimmed.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

void DataExchange::Fail(QWidget* field, const char* text) {
    m_ui.ShowMessage(text);
    if (field != nullptr) field->setFocus();
    // Only a line edit gets its text selected. Other widgets just get the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

std::optional<int> DataExchange::Integer(QLineEdit* edit) {
    const auto value = WholeNumber(edit->text());
    // The bounds are checked before the cast, so "3000000000" fails instead of wrapping to a
    // negative int.
    if (!value || *value < INT_MIN || *value > INT_MAX) {
        Fail(edit, "Enter an integer.");
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<unsigned> DataExchange::PositiveInteger(QLineEdit* edit) {
    const auto value = WholeNumber(edit->text());
    // 0 passes despite the message's wording, and "-1" fails instead of becoming UINT_MAX.
    if (!value || *value < 0 || *value > UINT_MAX) {
        Fail(edit, "Enter a positive integer.");
        return std::nullopt;
    }
    return static_cast<unsigned>(*value);
}

// Checks a value already read. The bounds are ints so that the message can print them with
// to_string, for example "Enter an integer between -90 and 90.".
bool DataExchange::InRange(QWidget* field, long long value, int lowest, int highest) {
    if (value >= lowest && value <= highest) return true;
    const std::string text = "Enter an integer between " + std::to_string(lowest) + " and " +
                             std::to_string(highest) + ".";
    Fail(field, text.c_str());
    return false;
}

std::optional<double> DataExchange::Number(QLineEdit* edit, double lowest, double highest) {
    const std::string text = edit->text().toLatin1().toStdString();
    std::size_t end = 0;
    double value = 0.0;
    // ScanReal leaves end just past the number. Anything other than whitespace after it fails the
    // check, so "12 m" fails while "12  " passes.
    if (!ScanReal(text, end, value) || text.find_first_not_of(" \t\n\v\f\r", end) != text.npos) {
        Fail(edit, "Enter a number.");
        return std::nullopt;
    }
    // Written so that a value that is not a number is out of range too.
    if (!(value >= lowest && value <= highest)) {
        const QString range =
            QStringLiteral("Enter a number between %1 and %2.").arg(lowest).arg(highest);
        // The range is printed with QString's default number format before being handed to Fail.
        Fail(edit, range.toLatin1().constData());
        return std::nullopt;
    }
    return value;
}

}  // namespace pelm
