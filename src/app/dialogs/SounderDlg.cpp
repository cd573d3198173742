/*
 * Edits the echo-sounder settings and the datagram socket number as copies: the constructor fills
 * the controls from the settings, and accept checks the typed numbers and writes every control
 * back only after both checks pass, so Cancel or a failed check leaves the copies untouched. The
 * format list decides through EnableNativeFields whether the QA slider and the socket field are
 * open.
 */
#include "dialogs/SounderDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include "dialogs/DataExchange.h"
#include "parse/SounderFormats.h"

namespace pelm {

CDlDataDlg::CDlDataDlg(const SounderSettings& settings, int socketPort, UserInterface& ui,
                       QWidget* parent)
    : QDialog(parent),
      m_values(settings),
      m_socketNumber(static_cast<unsigned>(socketPort)),
      m_ui(ui) {
    setWindowTitle(QStringLiteral("Echo Sounder Settings"));
    m_format = new QComboBox;
    m_format->setObjectName(QStringLiteral("format"));
    for (const SounderFormat& format : kSounderFormats) {
        m_format->addItem(QString::fromLatin1(format.listText));
    }
    // A stored format index that SounderFormatAt does not know shows no selection.
    m_format->setCurrentIndex(
        SounderFormatAt(settings.m_sounderFormat) != nullptr ? settings.m_sounderFormat : -1);

    m_qa = new QSlider(Qt::Horizontal);
    m_qa->setObjectName(QStringLiteral("qa"));
    m_qa->setRange(0, 100);
    m_qa->setTickPosition(QSlider::NoTicks);
    // The slider works in 0 to 100; QaThresholdToTrackbar here and TrackbarToQaThreshold in accept
    // convert between it and the stored threshold.
    m_qa->setValue(QaThresholdToTrackbar(settings.m_qaThreshold));
    auto* qaGroup = new QGroupBox(QStringLiteral("QA Value"));
    auto* captions = new QHBoxLayout;
    captions->addWidget(new QLabel(QStringLiteral("<- Low")));
    captions->addStretch();
    captions->addWidget(new QLabel(QStringLiteral("Normal")));
    captions->addStretch();
    captions->addWidget(new QLabel(QStringLiteral("High ->")));
    auto* qaLayout = new QVBoxLayout(qaGroup);
    qaLayout->addWidget(m_qa);
    qaLayout->addLayout(captions);

    m_soundVelocity = new QLineEdit(QString::number(settings.m_soundVelocity));
    m_soundVelocity->setObjectName(QStringLiteral("soundVelocity"));
    m_socket = new QLineEdit(QString::number(m_socketNumber));
    m_socket->setObjectName(QStringLiteral("socket"));
    m_latency = new QCheckBox(QStringLiteral("Adjust for Position Latency"));
    m_latency->setObjectName(QStringLiteral("latency"));
    m_latency->setChecked(settings.m_latencyAdjust);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Format"), m_format);
    form->addRow(qaGroup);
    form->addRow(QStringLiteral("Sound Vel.(m/s)"), m_soundVelocity);
    form->addRow(QStringLiteral("Socket Number"), m_socket);
    form->addRow(m_latency);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CDlDataDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlDataDlg::reject);
    connect(m_format, &QComboBox::currentIndexChanged, this, &CDlDataDlg::EnableNativeFields);
    // Called once here because the current index was set above, before the signal was connected.
    EnableNativeFields();
}

void CDlDataDlg::EnableNativeFields() {
    // Without a format chosen the native fields stay open, as for the first format.
    const SounderFormat* format = SounderFormatAt(m_format->currentIndex());
    const bool native = format == nullptr || format->nativeFields;
    m_qa->setEnabled(native);
    m_socket->setEnabled(native);
}

void CDlDataDlg::accept() {
    DataExchange exchange(m_ui);
    const auto velocity = exchange.Integer(m_soundVelocity);
    // A non-integer stops at Integer and an integer outside 1400 to 1600 m/s stops at InRange;
    // either way the dialog stays open with nothing stored.
    if (!velocity || !exchange.InRange(m_soundVelocity, *velocity, 1400, 1600)) return;
    const auto socket = exchange.PositiveInteger(m_socket);
    if (!socket) return;
    // -1 is stored when no format is chosen. The QA slider and socket are read back even while
    // disabled.
    m_values.m_sounderFormat = m_format->currentIndex();
    m_values.m_qaThreshold = TrackbarToQaThreshold(m_qa->value());
    m_values.m_soundVelocity = *velocity;
    m_values.m_latencyAdjust = m_latency->isChecked();
    m_socketNumber = *socket;
    QDialog::accept();
}

}  // namespace pelm
