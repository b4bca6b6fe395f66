#pragma once

#include <QByteArray>
#include <QString>

// What an attachment carries beyond its core fields.
class AttachmentProperties
{
public:
    AttachmentProperties() = default;

    bool hasThumbnail() const { return m_hasThumbnail; }
    void setHasThumbnail(bool hasThumbnail) { m_hasThumbnail = hasThumbnail; }

    QByteArray toByteArray() const;
    // An unreadable blob, or a missing or mistyped key, gives the default.
    static AttachmentProperties fromByteArray(const QByteArray& bytes);

    QString toString() const;

    bool operator==(const AttachmentProperties& other) const { return m_hasThumbnail == other.m_hasThumbnail; }
    bool operator!=(const AttachmentProperties& other) const { return !(*this == other); }

private:
    bool m_hasThumbnail = false;
};
