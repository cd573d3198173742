/*
 * Qt Test cases for the waypoint entry dialog CAddWPdlg and the waypoint selection dialog
 * CSelectDlg. They reach each control through its object name and drive it directly. A
 * ScriptedUserInterface records every message a dialog shows. Fill sets both coordinate rows, and
 * ClickOk presses the dialog's own OK button, so the dialog's accept path decides whether it
 * closes. Each test builds a fresh dialog and UI, so no messages carry over between cases. Each
 * data-driven test takes its columns from the `_data` function of the same name through QFETCH.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialogs/WaypointDlgs.h"
#include "support/Doubles.h"

using namespace pelm;
using namespace pelm::test;

namespace {

// findChild searches all descendants and returns null when no QLineEdit carries that object name.
QLineEdit* Edit(QDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QComboBox* List(QDialog& dialog, const char* name) {
    return dialog.findChild<QComboBox*>(QString::fromLatin1(name));
}

// Goes through each push button whose text is exactly "OK" and clicks it. This runs whatever the
// dialog connected to that button, rather than calling accept() directly.
void ClickOk(QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("OK")) button->click();
    }
}

// Item texts in list order, so one QCOMPARE against a QStringList checks both the entries and
// their order.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

// The Enter WayPoint fields: degrees, minutes and letter of each row.
struct Rows {
    // Row 1 holds the X numbers and row 2 the Y numbers. The letters are combo texts.
    QString deg1, min1, letter1, deg2, min2, letter2;
};

// Sets text without key events. On a non-editable combo, setCurrentText selects the matching item
// and leaves the selection alone when no item matches.
void Fill(CAddWPdlg& dialog, const Rows& rows) {
    Edit(dialog, "degX")->setText(rows.deg1);
    Edit(dialog, "minX")->setText(rows.min1);
    List(dialog, "hemi1")->setCurrentText(rows.letter1);
    Edit(dialog, "degY")->setText(rows.deg2);
    Edit(dialog, "minY")->setText(rows.min2);
    List(dialog, "hemi2")->setCurrentText(rows.letter2);
}

}  // namespace

class WaypointDlgTest : public QObject {
    Q_OBJECT

  private slots:
    // The defaults are "0" in all four numeric edits, letters offered in the order E, W, N, S,
    // with E and N preselected, and the name "None".
    void enterStartsAtZeroEastNorthAndNone() {
        ScriptedUserInterface ui;
        CAddWPdlg dialog(ui);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter WayPoint"));
        for (const char* name : {"degX", "minX", "degY", "minY"}) {
            QCOMPARE(Edit(dialog, name)->text(), QStringLiteral("0"));
        }
        const QStringList letters = {"E", "W", "N", "S"};
        QCOMPARE(Items(List(dialog, "hemi1")), letters);
        QCOMPARE(Items(List(dialog, "hemi2")), letters);
        QCOMPARE(List(dialog, "hemi1")->currentText(), QStringLiteral("E"));
        QCOMPARE(List(dialog, "hemi2")->currentText(), QStringLiteral("N"));
        QLineEdit* id = Edit(dialog, "id");
        QCOMPARE(id->text(), QStringLiteral("None"));
        // Twelve letters go in and ten are kept, because setText truncates to the edit's
        // maxLength.
        id->setText(QStringLiteral("ABCDEFGHIJKL"));
        QCOMPARE(id->text(), QStringLiteral("ABCDEFGHIJ"));
    }

    // Each row says what it holds, Lon and Lat beside its letter, whole and inside the dialog
    // without covering any of its other controls.
    void enterRowsAreLabelledLonAndLat() {
        ScriptedUserInterface ui;
        CAddWPdlg dialog(ui);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const struct {
            const char* text;
            const char* letter;
        } rows[] = {{"Lon", "hemi1"}, {"Lat", "hemi2"}};
        for (const auto& row : rows) {
            QLabel* label = nullptr;
            // Keeps the last label whose text matches, so a duplicate label later in the child
            // list is the one checked.
            for (QLabel* l : dialog.findChildren<QLabel*>()) {
                if (l->text() == QLatin1String(row.text)) label = l;
            }
            QVERIFY2(label != nullptr, row.text);
            QVERIFY(label->isVisible());
            QVERIFY(dialog.rect().contains(label->geometry()));
            // A label narrower than its sizeHint would clip its text.
            QVERIFY(label->width() >= label->sizeHint().width());
            const QRect letter = List(dialog, row.letter)->geometry();
            // The label must start at or right of the letter combo's right edge, with vertical
            // centres no more than 4 pixels apart.
            QVERIFY(label->geometry().left() >= letter.right());
            QVERIFY(std::abs(label->geometry().center().y() - letter.center().y()) <= 4);
            for (QWidget* other : dialog.findChildren<QWidget*>()) {
                // Only the dialog's direct children are compared against the label. Widgets nested
                // inside layouts' containers are skipped.
                if (other == label || other->parentWidget() != &dialog) continue;
                QVERIFY2(!other->geometry().intersects(label->geometry()),
                         qPrintable(other->objectName()));
            }
        }
    }

    // The first row always gives the X numbers and the second the Y numbers; each letter signs
    // its own axis. 30, 15 and 45 minutes are a half, a quarter and three quarters of a degree.
    void enterSignsEachAxisByItsLetter_data() {
        // Worked values: 10° 30' is 10.5 and 20° 45' is 20.75. In "S W", the first row still gives
        // X, signed negative by W, and the second row gives Y, signed negative by S. When both
        // letters name the same axis the row is refused, and the 0.0 columns are not read.
        QTest::addColumn<QString>("letter1");
        QTest::addColumn<QString>("letter2");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("E N") << "E"
                             << "N" << true << 10.5 << 20.75;
        QTest::newRow("W S") << "W"
                             << "S" << true << -10.5 << -20.75;
        QTest::newRow("N E") << "N"
                             << "E" << true << 10.5 << 20.75;
        QTest::newRow("S W") << "S"
                             << "W" << true << -10.5 << -20.75;
        QTest::newRow("E E") << "E"
                             << "E" << false << 0.0 << 0.0;
        QTest::newRow("W E") << "W"
                             << "E" << false << 0.0 << 0.0;
        QTest::newRow("N S") << "N"
                             << "S" << false << 0.0 << 0.0;
    }
    void enterSignsEachAxisByItsLetter() {
        QFETCH(QString, letter1);
        QFETCH(QString, letter2);
        QFETCH(bool, accepted);
        QFETCH(double, x);
        QFETCH(double, y);
        ScriptedUserInterface ui;
        CAddWPdlg dialog(ui);
        Fill(dialog, {"10", "30", letter1, "20", "45", letter2});
        Edit(dialog, "id")->setText(QStringLiteral("Buoy"));
        // Shown before OK, so isVisible afterwards tells whether the accept path closed the
        // dialog.
        dialog.show();
        ClickOk(dialog);
        QCOMPARE(dialog.isVisible(), !accepted);
        if (accepted) {
            QVERIFY(ui.messages.empty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.Entry().x, x);
            QCOMPARE(dialog.Entry().y, y);
            QCOMPARE(dialog.Entry().name, std::string("Buoy"));
        } else {
            // A refused pair of letters yields exactly one message.
            QCOMPARE(ui.messages, std::vector<std::string>{"Error !"});
        }
    }

    // Degrees run from 0 to 180 and minutes from 0 to 60. Empty or non-numeric text gets the plain
    // "Enter a number." message.
    void enterChecksEachNumberAndStaysOpen_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("181 degrees") << "degX"
                                     << "181"
                                     << "Enter a number between 0 and 180.";
        QTest::newRow("61 minutes") << "minY"
                                    << "61"
                                    << "Enter a number between 0 and 60.";
        QTest::newRow("below zero") << "degY"
                                    << "-1"
                                    << "Enter a number between 0 and 180.";
        QTest::newRow("not a number") << "minX"
                                      << "12x"
                                      << "Enter a number.";
        QTest::newRow("empty") << "degY"
                               << ""
                               << "Enter a number.";
    }
    void enterChecksEachNumberAndStaysOpen() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedUserInterface ui;
        CAddWPdlg dialog(ui);
        dialog.show();
        // Only one field is changed. The rest keep their "0", so exactly one message is expected.
        Edit(dialog, field.toLatin1().constData())->setText(text);
        ClickOk(dialog);
        QVERIFY(dialog.isVisible());
        QCOMPARE(ui.messages, std::vector<std::string>{message.toStdString()});
    }

    // The limits themselves are accepted, and surrounding spaces are tolerated. 180° 0' W gives
    // -180. 89° 60' S is 89 + 60/60 = 90, which gives -90. The name stays at its default "None".
    void enterTakesTheLimitsThemselves() {
        ScriptedUserInterface ui;
        CAddWPdlg dialog(ui);
        Fill(dialog, {" 180 ", "0", "W", "89", "60", "S"});
        dialog.show();
        ClickOk(dialog);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Entry().x, -180.0);
        QCOMPARE(dialog.Entry().y, -90.0);
        QCOMPARE(dialog.Entry().name, std::string("None"));
    }

    // Each number within its field's range, but together off the globe: the dialog stays open
    // on the row's degrees.
    void enterRefusesAPointOffTheGlobe_data() {
        // 180° 60' is 181 degrees of longitude, and 90° 0.5' is about 90.008 degrees of latitude.
        // 180 in the second row is a latitude above 90 even though the degrees field allows 180.
        // Focus goes to that row's degrees edit.
        QTest::addColumn<QString>("deg1");
        QTest::addColumn<QString>("min1");
        QTest::addColumn<QString>("deg2");
        QTest::addColumn<QString>("min2");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");
        QTest::newRow("180 60 W") << "180"
                                  << "60"
                                  << "0"
                                  << "0"
                                  << "degX"
                                  << "Enter a longitude of at most 180 degrees.";
        QTest::newRow("90 0.5 S") << "0"
                                  << "0"
                                  << "90"
                                  << "0.5"
                                  << "degY"
                                  << "Enter a latitude of at most 90 degrees.";
        QTest::newRow("180 N") << "10"
                               << "0"
                               << "180"
                               << "0"
                               << "degY"
                               << "Enter a latitude of at most 90 degrees.";
    }
    void enterRefusesAPointOffTheGlobe() {
        QFETCH(QString, deg1);
        QFETCH(QString, min1);
        QFETCH(QString, deg2);
        QFETCH(QString, min2);
        QFETCH(QString, focus);
        QFETCH(QString, message);
        ScriptedUserInterface ui;
        CAddWPdlg dialog(ui);
        Fill(dialog, {deg1, min1, "W", deg2, min2, "S"});
        dialog.show();
        ClickOk(dialog);
        QVERIFY(dialog.isVisible());
        QCOMPARE(ui.messages, std::vector<std::string>{message.toStdString()});
        // Checks that the refusal also moves keyboard focus to the offending row's degrees edit.
        QCOMPARE(dialog.focusWidget(), Edit(dialog, focus.toLatin1().constData()));
    }

    // Each list puts "None" ahead of the names, so a combo index is the waypoint index plus one.
    // Index 0 gives From() -1, and index 2 (BRAVO) gives To() 1.
    void selectListsNoneThenTheNamesAndGivesIndexes() {
        CSelectDlg dialog({"ALPHA", "BRAVO", "CHARLIE"}, 0, 2);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Waypoint"));
        QComboBox* from = List(dialog, "from");
        QComboBox* to = List(dialog, "to");
        const QStringList items = {"None", "ALPHA", "BRAVO", "CHARLIE"};
        QCOMPARE(Items(from), items);
        QCOMPARE(Items(to), items);
        QCOMPARE(from->currentText(), QStringLiteral("ALPHA"));
        QCOMPARE(to->currentText(), QStringLiteral("CHARLIE"));

        from->setCurrentIndex(0);
        to->setCurrentIndex(2);
        dialog.show();
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.From(), -1);
        QCOMPARE(dialog.To(), 1);
    }

    void selectShowsNoneForNoWaypoint() {
        // Both -1 and an index past the single name show "None".
        CSelectDlg dialog({"ALPHA"}, -1, 5);
        QCOMPARE(List(dialog, "from")->currentText(), QStringLiteral("None"));
        QCOMPARE(List(dialog, "to")->currentText(), QStringLiteral("None"));
    }
};

QTEST_MAIN(WaypointDlgTest)
#include "WaypointDlgTest.moc"
