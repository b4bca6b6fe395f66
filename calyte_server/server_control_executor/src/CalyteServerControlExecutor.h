#pragma once

#include "HostPort.h"

#include <QObject>

class Engine;

// The hosted-mode client of the control server. Does nothing until start().
class CalyteServerControlExecutor : public QObject
{
    Q_OBJECT

public:
    static CalyteServerControlExecutor* createImpl(Engine* engine, const HostPort& controlServerHostPort,
                                                   const HostPort& listeningHostPort, QObject* parent);

    // Starts connecting to the control server.
    virtual void start() = 0;

protected:
    explicit CalyteServerControlExecutor(QObject* parent);
};
