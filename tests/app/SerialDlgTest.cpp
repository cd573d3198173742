/*
 * Tests the serial port settings dialog against a CComms object: its port list offers only ports
 * that can open, it preselects the object's stored choices, OK writes the lists' selections back
 * with -1 where a list has none, and Cancel writes nothing. Ports reach devices only through the
 * port map, which init blanks and cleanup clears, so each test maps the pseudo-terminals it needs.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QtTest>

#include "comms/Comms.h"
#include "comms/PortMap.h"
#include "dialogs/SerialDlg.h"
#include "platform/SerialPorts.h"
#include "support/Doubles.h"
#include "support/PseudoTerminal.h"

using namespace pelm;
using namespace pelm::test;

namespace {

// The dialog's lists in the order of the layout: port, baud, parity, time-out, flow, data, stop.
QList<QComboBox*> Lists(CSerialDlg& dialog) {
    // findChildren returns the lists in creation order, and the tests index into it by position,
    // so a combo box added ahead of another shifts every index after it.
    return dialog.findChildren<QComboBox*>();
}

}  // namespace

class SerialDlgTest : public QObject {
    Q_OBJECT

  private slots:
    // No real serial port is probed: every port opens nothing unless a test maps it.
    void init() {
        for (int n = 1; n <= kMaxPortNumber; ++n) SetPortDevicePath(n, "");
    }
    void cleanup() { ClearPortDevicePaths(); }

    void listsThePortsThatCanOpenAndPreselectsTheSettings() {
        PseudoTerminal free;
        PseudoTerminal held;
        SetPortDevicePath(3, free.SlavePath());
        SetPortDevicePath(4, held.SlavePath());
        ScriptedUserInterface ui;
        FakeClock clock;
        // A second CComms opening COM4 holds that device, so the dialog must show row 4 as "none"
        // even though it is mapped.
        CComms other(ui, clock, MakeSerialDevice());
        other.m_port = 4;
        QVERIFY(other.Open());

        CComms port(ui, clock, MakeSerialDevice());
        // The dialog preselects from m_lastPort, not m_port, which is why it opens on row 3.
        port.m_lastPort = 3;
        port.m_baudIndex = 4;
        port.m_parityIndex = 2;
        port.m_timeoutIndex = 1;
        port.m_flowIndex = 1;
        port.m_dataIndex = 1;
        port.m_stopIndex = 1;
        CSerialDlg dialog(port);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Serial Port Settings"));
        const QList<QComboBox*> lists = Lists(dialog);
        QCOMPARE(lists.size(), 7);
        QComboBox* ports = lists[0];
        // Row n stands for COM n and row 0 for "none", so 51 rows cover ports 1 to 50.
        QCOMPARE(ports->count(), 51);
        QCOMPARE(ports->itemText(0), QStringLiteral("none"));
        QCOMPARE(ports->itemText(3),
                 QStringLiteral("COM3:  ") + QString::fromStdString(free.SlavePath()));
        QCOMPARE(ports->itemText(4), QStringLiteral("none"));  // held by the other port
        QCOMPARE(ports->itemText(5), QStringLiteral("none"));
        QCOMPARE(ports->itemData(3, Qt::ToolTipRole).toString(),
                 QString::fromStdString(free.SlavePath()));
        QCOMPARE(ports->currentIndex(), 3);
        QCOMPARE(lists[1]->currentText(), QStringLiteral("19200"));
        QCOMPARE(lists[2]->currentText(), QStringLiteral("Even"));
        QCOMPARE(lists[3]->currentText(), QStringLiteral("20"));
        QCOMPARE(lists[4]->currentText(), QStringLiteral("Xon/off"));
        QCOMPARE(lists[5]->currentText(), QStringLiteral("7 bit"));
        QCOMPARE(lists[6]->currentText(), QStringLiteral("2 bit"));

        // Only "none" and the ports that can open are offered, unless all are asked for; the
        // list is wide enough for the device path.
        auto* view = qobject_cast<QListView*>(ports->view());
        QVERIFY(view != nullptr);
        QVERIFY(!view->isRowHidden(0) && !view->isRowHidden(3));
        QVERIFY(view->isRowHidden(4) && view->isRowHidden(50));
        // The dialog's only check box asks for all ports to be listed, unhiding the rows that
        // cannot open.
        dialog.findChild<QCheckBox*>()->setChecked(true);
        QVERIFY(!view->isRowHidden(4) && !view->isRowHidden(50));
        QVERIFY(ports->width() >= ports->fontMetrics().horizontalAdvance(ports->itemText(3)));

        port.SetName("GPS");
        CSerialDlg named(port);
        QCOMPARE(named.windowTitle(), QStringLiteral("Serial Port Settings - GPS"));

        // The port last used stays in sight when it cannot open now (here, held by the other).
        port.m_lastPort = 4;
        CSerialDlg again(port);
        QComboBox* againPorts = Lists(again)[0];
        QCOMPARE(againPorts->currentIndex(), 4);
        QVERIFY(!qobject_cast<QListView*>(againPorts->view())->isRowHidden(4));
    }

    void okStoresTheSelectionsAndMinusOneForNone() {
        ScriptedUserInterface ui;
        FakeClock clock;
        CComms port(ui, clock, MakeSerialDevice());
        port.m_baudIndex = 7;  // 115200, from a settings file: not offered
        CSerialDlg dialog(port);
        const QList<QComboBox*> lists = Lists(dialog);
        // A stored index the list does not offer leaves it with no selection rather than clamping
        // to an offered rate.
        QCOMPARE(lists[1]->currentIndex(), -1);
        lists[0]->setCurrentIndex(12);
        // Typed text selects nothing, so OK stores -1 for parity as it does for baud.
        lists[2]->setEditText(QStringLiteral("Mark"));  // typed: no selection
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(port.m_port.load(), 12);
        QCOMPARE(port.m_baudIndex, -1);
        QCOMPARE(port.m_parityIndex, -1);
        // Lists left untouched write back the choice they opened on, here the port's own starting
        // indices.
        QCOMPARE(port.m_timeoutIndex, 1);
        QCOMPARE(port.m_flowIndex, 0);
        QCOMPARE(port.m_dataIndex, 0);
        QCOMPARE(port.m_stopIndex, 0);
    }

    void cancelWritesNothing() {
        ScriptedUserInterface ui;
        FakeClock clock;
        CComms port(ui, clock, MakeSerialDevice());
        port.m_lastPort = 2;
        CSerialDlg dialog(port);
        // Row 1 in every list, COM1 in the port list, so Cancel is seen to drop changes to all
        // seven.
        for (QComboBox* list : Lists(dialog)) list->setCurrentIndex(1);
        dialog.reject();
        // m_port stays 0 even though m_lastPort was 2 and every list changed: only OK writes.
        QCOMPARE(port.m_port.load(), 0);
        QCOMPARE(port.m_baudIndex, 3);
        QCOMPARE(port.m_parityIndex, 0);
        QCOMPARE(port.m_timeoutIndex, 1);
    }
};

QTEST_MAIN(SerialDlgTest)
#include "SerialDlgTest.moc"
