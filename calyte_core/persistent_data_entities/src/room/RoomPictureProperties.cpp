/*
 * Ignores the input when reading and prints no fields, as the record has no data to restore or
 * show.
 */
#include "RoomPictureProperties.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

RoomPictureProperties RoomPictureProperties::fromByteArray(const QByteArray& bytes)
{
    Q_UNUSED(bytes);
    return RoomPictureProperties();
}

QString RoomPictureProperties::toString() const
{
    return ToStringHelper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO))).toString();
}
