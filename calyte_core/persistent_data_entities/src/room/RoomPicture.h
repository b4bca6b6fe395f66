#pragma once

#include "RoomPictureProperties.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The picture of a room: the encoded image file as the client sent it, never decoded here. The
// room id is the key, so a room has at most one picture.
class RoomPicture
{
public:
    RoomPicture() = default;
    RoomPicture(qint64 roomId, const QByteArray& imageData, const RoomPictureProperties& properties,
                qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 roomId() const { return m_roomId; }
    const QByteArray& imageData() const { return m_imageData; }
    const RoomPictureProperties& properties() const { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    // Shows the size of the image, never its bytes.
    QString toString() const;

    bool operator==(const RoomPicture& other) const;
    bool operator!=(const RoomPicture& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    qint64 m_roomId = 0;
    QByteArray m_imageData;
    RoomPictureProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};
