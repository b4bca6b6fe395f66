#pragma once

#include "JsonEventType.h"

#include <QJsonObject>
#include <QString>

namespace http_request_processor_impl {

// One event of the browser's stream: its type and its data.
class JsonEvent
{
public:
    JsonEvent(const JsonEventType& type, const QJsonObject& data)
        : m_type(type)
        , m_data(data)
    {
    }

    const JsonEventType& type() const { return m_type; }
    const QJsonObject& data() const { return m_data; }

    // The text sent: {"data", "type"} as indented JSON.
    QString stringify() const;

private:
    JsonEventType m_type;
    QJsonObject m_data;
};

}  // namespace http_request_processor_impl
