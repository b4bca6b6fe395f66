/*
 * Holds the names and the picture path of an account and reads the picture from disk on request.
 */
#include "UserTemplate.h"

#include "FileUtil.h"
#include "ToStringHelper.h"

namespace initial_data_filler_impl {

// A template built here is never null, even with empty names; only the default constructor leaves
// m_isNull true.
UserTemplate::UserTemplate(const QString& userName, const QString& displayName, const QString& picturePath)
    : m_isNull(false)
    , m_userName(userName)
    , m_displayName(displayName)
    , m_picturePath(picturePath)
{
}

QByteArray UserTemplate::userPictureData() const
{
    QByteArray data;
    // Read anew at each call, so templates hold only paths and not image data.
    if (!m_picturePath.isEmpty())
        FileUtil::readAll(m_picturePath, &data);
    return data;
}

QString UserTemplate::toString() const
{
    ToStringHelper helper(QStringLiteral("UserTemplate"));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_userName"), m_userName);
    helper.append(QStringLiteral("m_displayName"), m_displayName);
    helper.append(QStringLiteral("m_picturePath"), m_picturePath);
    return helper.toString();
}

}  // namespace initial_data_filler_impl
