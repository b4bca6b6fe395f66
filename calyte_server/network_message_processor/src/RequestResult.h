#pragma once

#include "NetworkMessage.h"

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// What a request served without a connection gives back: a response (none when empty) and a text.
class RequestResult
{
public:
    RequestResult() = default;
    RequestResult(const QSharedPointer<client_server_protocol::Response>& response, const QString& text)
        : m_response(response)
        , m_text(text)
    {
    }

    const QSharedPointer<client_server_protocol::Response>& response() const { return m_response; }
    const QString& text() const { return m_text; }

private:
    QSharedPointer<client_server_protocol::Response> m_response;
    QString m_text;
};

Q_DECLARE_METATYPE(RequestResult)
