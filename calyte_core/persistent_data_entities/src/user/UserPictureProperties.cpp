/*
 * Reads every blob as the one value the field-free class has, so the bytes given are dropped.
 */
#include "UserPictureProperties.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

UserPictureProperties UserPictureProperties::fromByteArray(const QByteArray& /*blob*/)
{
    return UserPictureProperties();
}

QString UserPictureProperties::toString() const
{
    return ToStringHelper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO))).toString();
}
