#pragma once

#include "EngineEventType.h"

#include <QString>

// One completed change of persistent data, announced by the engine that made it. Listeners get
// it by const reference for the length of the emission only; the type fixes the subclass.
class EngineEvent
{
public:
    virtual ~EngineEvent();
    EngineEvent(const EngineEvent&) = default;
    EngineEvent(EngineEvent&&) = default;
    EngineEvent& operator=(const EngineEvent&) = default;
    EngineEvent& operator=(EngineEvent&&) = default;

    EngineEventType type() const { return m_type; }

    // The type's name and "[]"; the subclasses with fields worth logging list them.
    virtual QString toString() const;

protected:
    explicit EngineEvent(const EngineEventType& type);

private:
    EngineEventType m_type;
};
