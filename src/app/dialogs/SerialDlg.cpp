#include "dialogs/SerialDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPushButton>

#include "comms/Comms.h"
#include "comms/PortMap.h"
#include "dialogs/DialogUnits.h"

namespace pelm {

namespace {

QComboBox* AddList(QWidget* parent, const DialogUnits& units, int x, int y, int width,
                   const QStringList& items) {
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    QRect r = units.Rect(x, y, width, 12);
    r.setHeight(list->sizeHint().height());
    list->setGeometry(r);
    return list;
}

// An index the list does not hold shows no selection.
void Select(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// The selected index, or -1 when nothing is selected or text typed into the field no longer
// matches the selected item.
int Selection(const QComboBox* list) {
    const int index = list->currentIndex();
    if (index < 0 || list->itemText(index) != list->currentText()) return -1;
    return index;
}

}  // namespace

CSerialDlg::CSerialDlg(CComms& port, QWidget* parent) : QDialog(parent), m_port(port) {
    // Which instrument's port this is, after the dialog's own title.
    const QString instrument = QString::fromStdString(port.Name());
    setWindowTitle(QStringLiteral("Serial Port Settings") +
                   (instrument.isEmpty() ? QString() : QStringLiteral(" - ") + instrument));
    const DialogUnits units(font());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.Rect(59, 4, 38, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(units.Rect(59, 19, 38, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    AddLabel(this, units, "Serial Port", 6, 4, 35);
    m_portList = AddList(this, units, 6, 16, 42, {QStringLiteral("none")});
    AddLabel(this, units, "Baud Rate", 6, 35, 34);
    m_baudList =
        AddList(this, units, 6, 46, 42, {"1200", "2400", "4800", "9600", "19200", "38400"});
    AddLabel(this, units, "Parity", 57, 35, 20);
    m_parityList = AddList(this, units, 57, 46, 40, {"None", "Odd", "Even"});
    AddLabel(this, units, "TimeOut(ms)", 6, 60, 42);
    m_timeoutList = AddList(this, units, 6, 71, 41, {"10", "20", "30", "40", "50"});
    AddLabel(this, units, "Flow Control", 56, 60, 41);
    m_flowList = AddList(this, units, 57, 71, 40, {"None", "Xon/off", "Dtr"});
    AddLabel(this, units, "DataSize", 6, 86, 29);
    m_dataList = AddList(this, units, 6, 96, 41, {"8 bit", "7 bit"});
    AddLabel(this, units, "Stopbits", 57, 86, 27);
    m_stopList = AddList(this, units, 57, 96, 40, {"1 bit", "2 bit"});
    const QPoint farCorner = childrenRect().bottomRight() + QPoint(6, 6);
    setFixedSize(units.Rect(0, 0, 104, 121).size().expandedTo(QSize(farCorner.x(), farCorner.y())));

    // Item n stands for port n; a port that can open shows the device it opens here, so the
    // surveyor can tell one adapter from another.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int n = 1; n <= kMaxPortNumber; ++n) {
        const QString path = QString::fromLocal8Bit(port.DevicePath(n));
        const QString text = port.CanOpen(n) ? QStringLiteral("COM%1:  %2").arg(n).arg(path)
                                             : QStringLiteral("none");
        m_portList->addItem(text);
        m_portList->setItemData(n, path, Qt::ToolTipRole);
    }
    m_portList->view()->setMinimumWidth(m_portList->view()->sizeHintForColumn(0) + 24);
    QApplication::restoreOverrideCursor();
    WidenForDevicePaths();

    // The ports that cannot open now stay at their numbers but out of sight, unless asked for.
    m_showAll = new QCheckBox(QStringLiteral("Show all ports"), this);
    m_showAll->adjustSize();
    m_showAll->move(units.Rect(6, 112, 0, 0).topLeft());
    setFixedSize(width(), std::max(height(), m_showAll->geometry().bottom() +
                                                 units.Rect(0, 0, 0, 6).height()));
    connect(m_showAll, &QCheckBox::toggled, this, &CSerialDlg::ShowAllPorts);

    Select(m_portList, port.m_lastPort);
    Select(m_baudList, port.m_baudIndex);
    Select(m_timeoutList, port.m_timeoutIndex);
    Select(m_flowList, port.m_flowIndex);
    Select(m_parityList, port.m_parityIndex);
    Select(m_dataList, port.m_dataIndex);
    Select(m_stopList, port.m_stopIndex);
    // Hidden only now, so the port preselected stays in sight even when it cannot open.
    ShowAllPorts(false);
}

void CSerialDlg::WidenForDevicePaths() {
    // The port list as wide as its longest device path; what stands right of it moves along.
    const QRect list = m_portList->geometry();
    const int needed = m_portList->view()->sizeHintForColumn(0) + 32;
    const int extra = needed - list.width();
    if (extra <= 0) return;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != m_portList && child->x() > list.right())
            child->move(child->pos() + QPoint(extra, 0));
    }
    m_portList->resize(needed, list.height());
    setFixedSize(width() + extra, height());
}

void CSerialDlg::ShowAllPorts(bool all) {
    auto* view = qobject_cast<QListView*>(m_portList->view());
    if (view == nullptr) return;
    // Item 0 ("none") and the port selected now always show.
    for (int n = 1; n < m_portList->count(); ++n) {
        const bool openable = m_portList->itemText(n) != QStringLiteral("none");
        view->setRowHidden(n, !all && !openable && n != m_portList->currentIndex());
    }
}

void CSerialDlg::StoreSelections() const {
    m_port.m_port = Selection(m_portList);
    m_port.m_baudIndex = Selection(m_baudList);
    m_port.m_flowIndex = Selection(m_flowList);
    m_port.m_timeoutIndex = Selection(m_timeoutList);
    m_port.m_parityIndex = Selection(m_parityList);
    m_port.m_stopIndex = Selection(m_stopList);
    m_port.m_dataIndex = Selection(m_dataList);
}

void CSerialDlg::accept() {
    QDialog::accept();
    StoreSelections();
}

bool RunSerialDlg(QWidget* parent, CComms& port) {
    CSerialDlg dialog(port, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace pelm
