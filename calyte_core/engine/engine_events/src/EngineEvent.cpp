/*
 * Stores an event's type and builds default text such as "UserCreatedEngineEvent[]".
 */
#include "EngineEvent.h"

EngineEvent::EngineEvent(const EngineEventType& type)
    : m_type(type)
{
}

EngineEvent::~EngineEvent() = default;

QString EngineEvent::toString() const
{
    return m_type.name() + QStringLiteral("[]");
}
