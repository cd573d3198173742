#include "MailSend.h"

#include <QProcess>
#include <QStandardPaths>

QString FindMailClient() {
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

bool StartMailWithAttachment(const QString& client, const QString& subject, const QString& path,
                             QString& error) {
    // Detached: the mail client outlives Vetra's request and must not be ended with it.
    const QStringList args = {QStringLiteral("--subject"), subject, QStringLiteral("--attach"),
                              path};
    if (QProcess::startDetached(client, args)) return true;
    error = QStringLiteral(
                "The mail client \"%1\" could not be started; the document was not "
                "sent.")
                .arg(client);
    return false;
}
