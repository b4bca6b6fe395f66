/*
 * Packs an attachment's properties into a keyed byte blob with ArgMap and reads them back.
 */
#include "AttachmentProperties.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

namespace {

// Stored key; it must not change.
constexpr qint16 kHasThumbnailKey = 1;

}  // namespace

QByteArray AttachmentProperties::toByteArray() const
{
    ArgMap map;
    // A further property needs a key of its own, written here and read in fromByteArray().
    map.insertBool(kHasThumbnailKey, m_hasThumbnail);
    return map.toByteArray();
}

AttachmentProperties AttachmentProperties::fromByteArray(const QByteArray& bytes)
{
    AttachmentProperties result;
    ArgMap map;
    // The result starts from the member defaults, so a failed parse needs no branch of its own.
    if (ArgMap::fromByteArray(bytes, &map))
        result.m_hasThumbnail = map.getBool(kHasThumbnailKey, false);
    return result;
}

QString AttachmentProperties::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_hasThumbnail"), m_hasThumbnail);
    return helper.toString();
}
