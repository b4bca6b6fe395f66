#pragma once

#include <QObject>

class CalyteServer;

// Placeholder: holds and does nothing, has no route and no configuration.
class McpRequestProcessor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static McpRequestProcessor* createImpl(CalyteServer* server, QObject* parent);
};
