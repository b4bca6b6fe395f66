/*
 * Checks data and file name before setting anything, so a refused attachment keeps its default
 * null state.
 */
#include "EmailAttachment.h"

EmailAttachment::EmailAttachment(const QByteArray& data, const QString& fileName, const QString& mimeType)
{
    if (data.isEmpty() || fileName.isEmpty())
        return;
    m_isNull = false;
    m_mimeType = mimeType.isEmpty() ? QStringLiteral("application/octet-stream") : mimeType;
    m_fileName = fileName;
    m_data = data;
}
