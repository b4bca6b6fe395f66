/*
 * Builds, prints and compares room pictures, carrying the image as opaque bytes beside its
 * properties and timestamps.
 */
#include "RoomPicture.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// Neither the id nor the image is checked: an empty byte array still gives a picture whose
// isNull() is false.
RoomPicture::RoomPicture(qint64 roomId, const QByteArray& imageData, const RoomPictureProperties& properties,
                         qint64 createdUtcMillis, qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_roomId(roomId)
    , m_imageData(imageData)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

QString RoomPicture::toString() const
{
    // Q_FUNC_INFO names the function it stands in, so this expression has to stay inside the
    // method to yield this class's name.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    helper.append(QStringLiteral("m_imageData.size()"), QString::number(m_imageData.size()));
    helper.append(QStringLiteral("m_properties.toString()"), m_properties.toString());
    helper.append(QStringLiteral("m_createdUtcMillis"), QString::number(m_createdUtcMillis));
    helper.append(QStringLiteral("m_lastModifiedUtcMillis"), QString::number(m_lastModifiedUtcMillis));
    return helper.toString();
}

bool RoomPicture::operator==(const RoomPicture& other) const
{
    // The null flag and the id come first, so the image bytes are compared just for pictures of
    // the same room.
    return m_isNull == other.m_isNull && m_roomId == other.m_roomId && m_imageData == other.m_imageData
        && m_properties == other.m_properties && m_createdUtcMillis == other.m_createdUtcMillis
        && m_lastModifiedUtcMillis == other.m_lastModifiedUtcMillis;
}
