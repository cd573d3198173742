#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <iterator>

#include "QtUserInterface.h"
#include "dialogs/SurveyExportDlg.h"
#include "document/PelmDoc.h"
#include "export/SurveyExport.h"
#include "parse/PositionSettings.h"
#include "platform/LogFiles.h"
#include "platform/SerialPorts.h"
#include "platform/UdpNetwork.h"
#include "support/DocTestPeer.h"
#include "support/Doubles.h"

using namespace pelm;

// File > Export through the real file dialog: the type chosen in its filter decides the format
// and the extension, as the surveyor expects of any program.
class ExportDialogTest : public QObject {
    Q_OBJECT

  private:
    // Answers the dialogs the export opens as the surveyor would: the file dialog with the
    // filter and the name given, the survey options with OK, a question with the button named.
    void AnswerDialogs(const QString& filter, const QString& name, const QString& button = {}) {
        connect(&m_answering, &QTimer::timeout, this, [this, filter, name, button] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                m_openedIn = files->directory().absolutePath();
                files->setDirectory(m_dir.path());
                files->selectNameFilter(filter);
                // Typed into the name field, as the surveyor does.
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
                static_cast<QDialog*>(files)->accept();  // as the Save button does
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                m_message = box->text();
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == button) b->click();
                }
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                // The survey options: what the greyed zone showed.
                if (auto* zone = dialog->findChild<QSpinBox*>(QStringLiteral("zone"))) {
                    m_zoneShown = zone->text();
                    m_zoneEnabled = zone->isEnabled();
                }
                if (auto* cell = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("cell"))) {
                    cell->setValue(m_cell);
                }
                dialog->accept();
            }
        });
        m_answering.start(20);
    }
    std::string Read(const QString& name) const {
        std::ifstream in(m_dir.filePath(name).toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private slots:
    void initTestCase() {
        // The folders last used live in the profile: an empty one, not the user's.
        QVERIFY(m_profileDir.isValid());
        qputenv("XDG_CONFIG_HOME", m_profileDir.path().toLocal8Bit());
    }

    // A log of one sounding and one fix, logging off again, as File > Export finds it.
    void init() {
        QVERIFY(m_dir.isValid());
        // A time a log's readers take for a record's: 14 June 2018.
        m_clock.utc = UtcTime{2018, 6, 4, 14, 9, 5, 7, 250};
        m_doc = std::make_unique<CPelmDoc>(
            DocServices{m_ui, m_clock, m_network, MakeSerialDevice, nullptr, MakeLogFile});
        m_doc->CreateDgramSocket(0);
        ApplyPositionPreset(1, StateOf(*m_doc).m_parser);  // GGA
        StateOf(*m_doc).m_parser.Derive();
        QVERIFY(m_doc->OpenLog(m_dir.filePath(QStringLiteral("day1.dlo")).toStdString()));
        m_doc->OnLogging();
        m_doc->OnDepthString("1 4.00 0.0 0.0 0.0 0.0 100 24");
        m_doc->ParsePosition("$GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,,*44");
        m_doc->OnLogging();
    }
    void cleanup() {
        m_answering.stop();
        m_answering.disconnect();
        m_doc.reset();
    }

    void aBareNameTakesTheExtensionOfTheTypeChosen() {
        AnswerDialogs(QStringLiteral("Soundings, track and events, GeoJSON (*.geojson)"),
                      QStringLiteral("day1b"));
        m_doc->OnExport();
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("day1b.txt"))));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("day1b"))));
        const std::string geojson = Read(QStringLiteral("day1b.geojson"));
        QVERIFY2(geojson.rfind("{\"type\":\"FeatureCollection\"", 0) == 0, geojson.c_str());

        // The next export opens where this one went.
        m_doc->OnExport();
        QCOMPARE(m_openedIn, QDir(m_dir.path()).absolutePath());
    }

    // A name that says one type while the filter says another: the surveyor picks, here the
    // type, and the name follows it.
    void aNameAndATypeThatDisagreeAskWhichIsMeant() {
        AnswerDialogs(QStringLiteral("Soundings, track and events, GeoJSON (*.geojson)"),
                      QStringLiteral("day1c.csv"), QStringLiteral(".geojson"));
        m_doc->OnExport();
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("day1c.csv"))));
        QVERIFY(Read(QStringLiteral("day1c.geojson")).rfind("{\"type\":\"FeatureCollection\"", 0) ==
                0);
    }

    // The greyed zone of "UTM, zone of the first fix" and "As logged" is the zone the log's
    // own first fix is in: 11°31'E, 48°07'N is zone 32, north.
    void theGreyedZoneIsTheZoneOfTheLogsFirstFix() {
        AnswerDialogs(QStringLiteral("Soundings, track and events, GeoJSON (*.geojson)"),
                      QStringLiteral("zone"));
        m_doc->OnExport();
        QCOMPARE(m_zoneShown, QStringLiteral("32"));
        QVERIFY(!m_zoneEnabled);
    }

    // A log without a fix gives no zone: the greyed field is blank, not a zone the survey is
    // not in; chosen as "UTM, this zone" it needs a number before OK.
    void aLogWithoutAFixShowsNoZone() {
        m_doc.reset();
        m_doc = std::make_unique<CPelmDoc>(
            DocServices{m_ui, m_clock, m_network, MakeSerialDevice, nullptr, MakeLogFile});
        m_doc->CreateDgramSocket(0);
        QVERIFY(m_doc->OpenLog(m_dir.filePath(QStringLiteral("nofix.dlo")).toStdString()));
        m_doc->OnLogging();
        m_doc->OnDepthString("1 4.00 0.0 0.0 0.0 0.0 100 24");
        m_doc->OnLogging();
        AnswerDialogs(QStringLiteral("Soundings, track and events, GeoJSON (*.geojson)"),
                      QStringLiteral("nozone"));
        m_doc->OnExport();
        QCOMPARE(m_zoneShown.trimmed(), QString());

        CSurveyExportDlg dialog(SurveyFormat::Csv, SurveyExportOptions{});
        auto* kinds = dialog.findChild<QComboBox*>(QStringLiteral("coordinates"));
        auto* zone = dialog.findChild<QSpinBox*>(QStringLiteral("zone"));
        auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        kinds->setCurrentIndex(static_cast<int>(Coordinates::Kind::UtmZone));
        QVERIFY(zone->isEnabled());
        QVERIFY(!ok->isEnabled());
        zone->setValue(33);
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.Options().coordinates.utmZone, 33);
    }

    // As logged, a log with no geographic fix may be grid: its system can be named, and is "not
    // named" until it is. Neither another choice nor a geographic log's first fix takes it.
    void aGridLogsSystemCanBeNamed() {
        CSurveyExportDlg dialog(SurveyFormat::Csv, SurveyExportOptions{});
        auto* kinds = dialog.findChild<QComboBox*>(QStringLiteral("coordinates"));
        auto* grid = dialog.findChild<QSpinBox*>(QStringLiteral("gridEpsg"));
        QVERIFY(grid->isEnabled());
        QCOMPARE(grid->text(), QStringLiteral("not named"));
        QCOMPARE(dialog.Options().coordinates.gridEpsg, 0);
        grid->setValue(25832);
        QCOMPARE(dialog.Options().coordinates.gridEpsg, 25832);
        kinds->setCurrentIndex(static_cast<int>(Coordinates::Kind::Epsg));
        QVERIFY(!grid->isEnabled());
        QCOMPARE(dialog.Options().coordinates.gridEpsg, 0);

        SurveyExportOptions geographic;
        geographic.firstFixZone = 32;
        CSurveyExportDlg second(SurveyFormat::GeoJson, geographic);
        QVERIFY(!second.findChild<QSpinBox*>(QStringLiteral("gridEpsg"))->isEnabled());
    }

    // A surface from File > Export: its dialog asks for the cell, the contours and the reach
    // (the other formats' do not), and what the surface holds is told. One sounding at the
    // fix, 4.00 m, is one cell of its depth.
    void aSurfaceAsksForItsCellAndTellsWhatItHolds() {
        QVERIFY(CSurveyExportDlg(SurveyFormat::Csv, {})
                    .findChild<QDoubleSpinBox*>(QStringLiteral("cell")) == nullptr);
        SurveyExportOptions asked;
        asked.surface = {2.0, 0.5, 0.0};
        CSurveyExportDlg dialog(SurveyFormat::Surface, asked);
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("reach"))->text(),
                 QStringLiteral("25 m or 5 cells"));
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("contours"))->setValue(0.25);
        QCOMPARE(dialog.Options().surface.cell, 2.0);
        QCOMPARE(dialog.Options().surface.contourInterval, 0.25);
        QCOMPARE(dialog.Options().surface.reach, 0.0);

        m_doc->OnLogging();
        m_doc->OnDepthString("1 4.00 0.0 0.0 0.0 0.0 100 24");
        m_doc->OnLogging();
        m_cell = 5.0;
        AnswerDialogs(QStringLiteral("Depth surface and contours, GeoTIFF (*.tif)"),
                      QStringLiteral("surface"), QStringLiteral("OK"));
        m_doc->OnExport();
        QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("surface.tif"))));
        QVERIFY2(m_message.contains(QStringLiteral("surface 1 x 1 cells of 5 m, 1 with a depth "
                                                   "(4.00 to 4.00 m)")),
                 qPrintable(m_message));
    }

  private:
    QString m_message;
    double m_cell = 1.0;
    QString m_zoneShown;
    bool m_zoneEnabled = true;
    QTemporaryDir m_profileDir;
    QTemporaryDir m_dir;
    QString m_openedIn;
    QtUserInterface m_ui;
    test::FakeClock m_clock;
    UdpNetwork m_network;
    std::unique_ptr<CPelmDoc> m_doc;
    QTimer m_answering;
};

QTEST_MAIN(ExportDialogTest)
#include "ExportDialogTest.moc"
