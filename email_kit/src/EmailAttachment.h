#pragma once

#include <QByteArray>
#include <QString>

// A file sent with a mail.
class EmailAttachment
{
public:
    // The null attachment.
    EmailAttachment() = default;
    // Null, with every field empty, when the data or the file name is empty; an empty MIME type
    // becomes "application/octet-stream".
    EmailAttachment(const QByteArray& data, const QString& fileName, const QString& mimeType);

    bool isNull() const { return m_isNull; }
    const QString& mimeType() const { return m_mimeType; }
    const QString& fileName() const { return m_fileName; }
    const QByteArray& data() const { return m_data; }

private:
    bool m_isNull = true;
    QString m_mimeType;
    QString m_fileName;
    QByteArray m_data;
};
