/*
 * Builds the request's text by hand instead of from body(), so a field added to body() shows up in
 * the text only when it is appended here as well.
 */
#include "CreateAttachmentRequest.h"

namespace client_server_protocol {

QString CreateAttachmentRequest::toString() const
{
    ToStringHelper helper(type().name());
    helper.append(QStringLiteral("m_isNull"), isNull());
    helper.append(QStringLiteral("requestId()"), QString::number(requestId()));
    helper.append(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    helper.append(QStringLiteral("m_fileName"), m_fileName);
    helper.append(QStringLiteral("m_fileSize"), QString::number(m_fileSize));
    return helper.toString();
}

}  // namespace client_server_protocol
