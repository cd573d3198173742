#pragma once

#include <QString>

// Handing a document to the desktop's mail client (xdg-email) as an attachment.

// The mail hand-off program found on the PATH, or an empty string when there is none.
QString FindMailClient();

// Starts client to compose a message with subject and the file at path attached. Returns false
// with a message for the user in error when the client cannot be started.
bool StartMailWithAttachment(const QString& client, const QString& subject, const QString& path,
                             QString& error);
