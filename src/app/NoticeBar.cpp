/*
 * Shows a banner of running problems, keeping one notice per topic. Raise and End change that set
 * and log each message. Refresh then picks the text shown, or hides the banner when no notice is
 * left. ShowMessages builds the log dialog once, and from then on AddMessage keeps it current.
 */
#include "NoticeBar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace pelm {

NoticeBar::NoticeBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("noticeBar"));
    // Red on pale yellow, as a warning is seen across a deck.
    setStyleSheet(
        QStringLiteral("#noticeBar { background: #fff3b0; border: 1px solid #c00000; }"
                       "#noticeBar QLabel { color: #c00000; font-weight: bold; }"));
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    auto* messages = new QPushButton(QStringLiteral("Messages..."), this);
    connect(messages, &QPushButton::clicked, this, &NoticeBar::ShowMessages);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(m_label, 1);
    layout->addWidget(messages);
    // The banner stays hidden until the first Raise.
    hide();
}

// Raising a topic that is already up replaces its text and makes it the newest. Every raise is
// logged, even one with unchanged text.
void NoticeBar::Raise(NoticeTopic topic, const QString& text) {
    m_up[topic] = text;
    m_newest = topic;
    AddMessage(text);
    Refresh();
}

// Ending a topic that is not up erases nothing. An empty text logs nothing.
void NoticeBar::End(NoticeTopic topic, const QString& text) {
    m_up.erase(topic);
    if (!text.isEmpty()) AddMessage(text);
    // When the newest notice has ended, the banner falls back to the lowest topic in map order,
    // not to the one raised before it.
    if (!m_up.empty() && m_up.count(m_newest) == 0) m_newest = m_up.begin()->first;
    Refresh();
}

QString NoticeBar::Text() const {
    return m_label->text();
}

void NoticeBar::AddMessage(const QString& text) {
    QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
                   QStringLiteral("  ") +
                   QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_messages << line;
    // m_messagesText is null until ShowMessages first runs; after that, this keeps an open dialog
    // current.
    if (m_messagesText != nullptr) m_messagesText->appendPlainText(line);
}

void NoticeBar::Refresh() {
    if (m_up.empty()) {
        m_label->clear();
        hide();
        return;
    }
    QString text = QString(m_up.at(m_newest)).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // For example, with three topics up the banner reads "text  (and 2 more)".
    if (m_up.size() > 1) text += QStringLiteral("  (and %1 more)").arg(m_up.size() - 1);
    m_label->setText(text);
    show();
}

void NoticeBar::ShowMessages() {
    if (m_messagesDialog == nullptr) {
        // The dialog is parented to the window, then built once and reused on every later call.
        m_messagesDialog = new QDialog(window());
        m_messagesDialog->setWindowTitle(QStringLiteral("Messages"));
        m_messagesText = new QPlainTextEdit(m_messagesDialog);
        m_messagesText->setReadOnly(true);
        auto* layout = new QVBoxLayout(m_messagesDialog);
        layout->addWidget(m_messagesText);
        m_messagesDialog->resize(560, 300);
    }
    // Each opening refills the dialog from the whole session's list.
    m_messagesText->setPlainText(m_messages.join(QLatin1Char('\n')));
    m_messagesDialog->show();
    m_messagesDialog->raise();
}

}  // namespace pelm
