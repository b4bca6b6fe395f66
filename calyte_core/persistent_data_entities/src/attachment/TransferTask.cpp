#include "TransferTask.h"

#include "ToStringHelper.h"

QString transferTaskText(const char* className, bool isNull, qint64 attachmentId, const QString& filePathName,
                         const QString& stateName)
{
    // The class part as Q_FUNC_INFO gives it in the toString() of a plain record class.
    ToStringHelper helper(QStringLiteral("QString ") + QLatin1String(className));
    helper.append(QStringLiteral("m_isNull"), isNull);
    helper.append(QStringLiteral("m_attachmentId"), QString::number(attachmentId));
    helper.append(QStringLiteral("m_filePathName"), filePathName);
    helper.append(QStringLiteral("m_state.name()"), stateName);
    return helper.toString();
}
