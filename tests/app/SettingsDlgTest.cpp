#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include "dialogs/LimitsDlg.h"
#include "dialogs/PositionParseDlg.h"
#include "dialogs/SounderDlg.h"
#include "support/Doubles.h"

using namespace pelm;

namespace {

template <typename T>
T* Field(QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// Types into a spin or edit as the surveyor would: the old text replaced.
void Type(QWidget* field, const QString& text) {
    field->setFocus();
    if (auto* spin = qobject_cast<QSpinBox*>(field)) {
        auto* edit = spin->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
}

}  // namespace

class SettingsDlgTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { m_ui.messages.clear(); }

    // Each preset, then OK: the layout the parser will read, and its derived settings.
    void presetsGiveWholeLayouts() {
        const struct {
            int preset;
            const char* startId;
            int idFlags, minLength, minValues;
            const char* format;
            bool multiPart;
        } cases[] = {
            {1, "GGA", 1, 4, 8, "Lo %.6f La %.6f El %.1f (%d)", false},
            {5, "PJK", 1, 4, 8, "Ea %.2f No %.2f El %.1f (%d)", false},
            {6, "", 0, 1, 6, "Ea %.2f No %.2f El %.1f (%d)", true},
        };
        for (const auto& c : cases) {
            CPelmParseDlg dialog(PositionSettings::NewDocument(), m_ui);
            Field<QComboBox>(dialog, "commonFormats")->setCurrentIndex(c.preset);
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            PositionSettings taken = dialog.Values();
            taken.Derive();
            QCOMPARE(taken.m_startId, std::string(c.startId));
            QCOMPARE(taken.m_idFlags, c.idFlags);
            QCOMPARE(taken.m_minLength, c.minLength);
            QCOMPARE(taken.m_minValues, c.minValues);
            QCOMPARE(taken.m_positionFormat, std::string(c.format));
            QCOMPARE(taken.m_multiPart, c.multiPart);
        }
        // A multi-part layout reopened and closed with OK, no preset chosen, is single again.
        PositionSettings ats = PositionSettings::NewDocument();
        ats.m_multiPart = true;
        CPelmParseDlg again(ats, m_ui);
        again.accept();
        QVERIFY(!again.Values().m_multiPart);
    }

    // Equal positions are refused and the dialog stays open; the layout typed is not handed
    // over, so Cancel afterwards leaves the logger as it was.
    void equalPositionsAreRefused() {
        CPelmParseDlg dialog(PositionSettings::NewDocument(), m_ui);
        dialog.show();
        Type(Field<QSpinBox>(dialog, "yField"), QStringLiteral("3"));
        dialog.accept();
        QCOMPARE(m_ui.messages, std::vector<std::string>{"Position Number Error"});
        QVERIFY(dialog.isVisible());
        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void positionsOutsideTheirRangeAreRefused() {
        const struct {
            const char* field;
            const char* typed;
            const char* message;
        } cases[] = {
            {"xField", "13", "Enter an integer between 1 and 12."},
            {"yField", "0", "Enter an integer between 1 and 12."},
            {"zField", "13", "Enter an integer between 0 and 12."},
            {"minQa", "5", "Enter an integer between 0 and 4."},
        };
        for (const auto& c : cases) {
            m_ui.messages.clear();
            CPelmParseDlg dialog(PositionSettings::NewDocument(), m_ui);
            dialog.show();
            // Z is open only with Use Elevation.
            Field<QCheckBox>(dialog, "useElevation")->click();
            Type(Field<QSpinBox>(dialog, c.field), QString::fromLatin1(c.typed));
            dialog.accept();
            QCOMPARE(m_ui.messages, std::vector<std::string>{c.message});
            QVERIFY2(dialog.isVisible(), c.field);
        }
    }

    // Identifiers come out in upper case; leaving a GGA start ID opens Min. QA at 2. Use
    // Elevation puts the Z position aside and gives it back.
    void startIdAndUseElevationFollowTheSurveyor() {
        PositionSettings layout = PositionSettings::NewDocument();
        layout.m_startId = "GLL";
        layout.m_useElevation = true;
        CPelmParseDlg dialog(layout, m_ui);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* startId = Field<QLineEdit>(dialog, "startId");
        auto* minQa = Field<QSpinBox>(dialog, "minQa");
        QVERIFY(!minQa->isEnabled());
        startId->setFocus();
        startId->selectAll();
        QTest::keyClicks(startId, QStringLiteral("gga"));
        QCOMPARE(startId->text(), QStringLiteral("GGA"));
        Field<QLineEdit>(dialog, "endId")->setFocus();
        QVERIFY(minQa->isEnabled());
        QCOMPARE(minQa->value(), 2);

        auto* z = Field<QSpinBox>(dialog, "zField");
        auto* useElevation = Field<QCheckBox>(dialog, "useElevation");
        QVERIFY(z->isEnabled());
        QCOMPARE(z->value(), 8);
        useElevation->click();  // off: Z shows the 0 put aside at opening, 8 goes aside
        QVERIFY(!z->isEnabled());
        QCOMPARE(z->value(), 0);
        useElevation->click();  // on: 8 comes back
        QVERIFY(z->isEnabled());
        QCOMPARE(z->value(), 8);
    }

    // The limits come back into the parser dialog on OK, minimum above maximum included.
    void limitsAreEditedThroughTheirOwnDialog() {
        CPelmParseDlg dialog(PositionSettings::NewDocument(), m_ui);
        dialog.show();
        QTimer::singleShot(0, this, [this] {
            auto* limits = qobject_cast<CLimDlg*>(QApplication::activeModalWidget());
            QVERIFY(limits != nullptr);
            Type(Field<QLineEdit>(*limits, "xMin"), QStringLiteral("10"));
            Type(Field<QLineEdit>(*limits, "xMax"), QStringLiteral("5"));
            Type(Field<QLineEdit>(*limits, "yMax"), QStringLiteral("91"));
            limits->accept();
            QCOMPARE(m_ui.messages,
                     std::vector<std::string>{"Enter an integer between -90 and 90."});
            Type(Field<QLineEdit>(*limits, "yMax"), QStringLiteral("x"));
            limits->accept();
            QCOMPARE(m_ui.messages.back(), std::string("Enter an integer."));
            Type(Field<QLineEdit>(*limits, "yMax"), QStringLiteral("60"));
            limits->accept();
        });
        Field<QPushButton>(dialog, "setLimits")->click();
        dialog.accept();
        QCOMPARE(dialog.Values().m_limits, (LimitRect{10, -90, 5, 60}));
    }

    // The trackbar loses a step of the threshold each way; the sound velocity is checked; the
    // QA trackbar and the socket number serve the native format only.
    void sounderSettings() {
        SounderSettings sounder;
        sounder.m_qaThreshold = 80;
        CDlDataDlg dialog(sounder, 1600, m_ui);
        dialog.show();
        QCOMPARE(Field<QSlider>(dialog, "qa")->value(), 66);
        dialog.accept();
        QCOMPARE(dialog.Values().m_qaThreshold, 79);
        QCOMPARE(dialog.SocketPort(), 1600);

        CDlDataDlg edited(sounder, 1600, m_ui);
        edited.show();
        auto* format = Field<QComboBox>(edited, "format");
        QCOMPARE(format->currentText(), QStringLiteral("Depthlark"));
        format->setCurrentIndex(1);
        QCOMPARE(format->currentText(), QStringLiteral(" NMEA"));
        QVERIFY(!Field<QSlider>(edited, "qa")->isEnabled());
        QVERIFY(!Field<QLineEdit>(edited, "socket")->isEnabled());
        for (const char* velocity : {"1399", "1601"}) {
            Type(Field<QLineEdit>(edited, "soundVelocity"), QString::fromLatin1(velocity));
            edited.accept();
            QVERIFY(edited.isVisible());
        }
        QCOMPARE(m_ui.messages,
                 (std::vector<std::string>{"Enter an integer between 1400 and 1600.",
                                           "Enter an integer between 1400 and 1600."}));
        Type(Field<QLineEdit>(edited, "soundVelocity"), QStringLiteral("1480"));
        Field<QCheckBox>(edited, "latency")->click();
        edited.accept();
        QCOMPARE(edited.result(), int(QDialog::Accepted));
        QCOMPARE(edited.Values().m_sounderFormat, 1);
        QCOMPARE(edited.Values().m_soundVelocity, 1480);
        QVERIFY(edited.Values().m_latencyAdjust);
    }

  private:
    test::ScriptedUserInterface m_ui;
};

QTEST_MAIN(SettingsDlgTest)
#include "SettingsDlgTest.moc"
