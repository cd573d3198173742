#pragma once

#include <optional>

class QLineEdit;
class QWidget;

namespace pelm {

class UserInterface;

// The checks a settings dialog makes when its values are read, with the texts surveyors know
// from them. A failed check tells the surveyor, puts the focus on the field and gives nothing,
// so the dialog stays open.
class DataExchange {
  public:
    explicit DataExchange(UserInterface& ui) : m_ui(ui) {}

    // A whole number, optionally signed, spaces around it allowed: "Enter an integer."
    std::optional<int> Integer(QLineEdit* edit);
    // A whole number of 0 or more: "Enter a positive integer."
    std::optional<unsigned> PositiveInteger(QLineEdit* edit);
    // "Enter an integer between %1 and %2."
    bool InRange(QWidget* field, long long value, int lowest, int highest);
    // A real number as the C library reads one, with nothing but spaces after it, from lowest
    // to highest: "Enter a number." or "Enter a number between %1 and %2."
    std::optional<double> Number(QLineEdit* edit, double lowest, double highest);
    // A check of the dialog's own failed: tells the surveyor and puts the focus on the field.
    void Fail(QWidget* field, const char* text);

  private:
    UserInterface& m_ui;
};

}  // namespace pelm
