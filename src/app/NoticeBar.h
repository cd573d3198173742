#pragma once

#include <QFrame>
#include <QStringList>
#include <map>

#include "system/UserInterface.h"

class QLabel;
class QPlainTextEdit;
class QDialog;

namespace pelm {

// The banner over the depth panes: what goes wrong while the survey runs (a device gone, the
// log failing), shown without stopping anything and gone when the condition ends; and the
// session's messages, each with its time, for the surveyor to read back.
class NoticeBar : public QFrame {
    Q_OBJECT
  public:
    explicit NoticeBar(QWidget* parent = nullptr);

    void Raise(NoticeTopic topic, const QString& text);
    void End(NoticeTopic topic, const QString& text);
    // The session's messages, oldest first, each as "hh:mm:ss  text".
    const QStringList& Messages() const { return m_messages; }
    // Opens the session's messages beside the window; the survey goes on meanwhile.
    void ShowMessages();
    QString Text() const;

  private:
    void AddMessage(const QString& text);
    void Refresh();

    // The notices up, by topic; the banner shows the newest, and counts the others.
    std::map<NoticeTopic, QString> m_up;
    NoticeTopic m_newest = NoticeTopic::Log;
    QLabel* m_label = nullptr;
    QStringList m_messages;
    QDialog* m_messagesDialog = nullptr;
    QPlainTextEdit* m_messagesText = nullptr;
};

}  // namespace pelm
