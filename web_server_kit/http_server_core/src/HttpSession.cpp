/*
 * Gives a session its random hexadecimal id at construction and announces its end from the
 * destructor, while the id can still be read.
 */
#include "HttpSession.h"

#include "RandomUtil.h"

#include <QDateTime>

HttpSession::HttpSession(QObject* parent)
    : QObject(parent)
    , m_sessionId(generateRandomSessionId())
    , m_lastAccessUtcMillis(QDateTime::currentMSecsSinceEpoch())
{
}

HttpSession::~HttpSession()
{
    emit isAboutToBeDestroyed(this);
}

void HttpSession::touch()
{
    m_lastAccessUtcMillis = QDateTime::currentMSecsSinceEpoch();
}

QByteArray HttpSession::generateRandomSessionId()
{
    return RandomUtil::randomByteArray(20).toHex();
}
