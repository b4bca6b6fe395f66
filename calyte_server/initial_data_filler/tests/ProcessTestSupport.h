#pragma once

#include "ServerProcess.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace filler_test {

inline QString serverPath()
{
    return QStringLiteral(CALYTE_SERVER_PATH);
}

// Starts the server, waits until it listens (the first-start content is complete by then, as it
// is made before the event loop runs), calls whileListening with the port, stops the server with
// SIGTERM and expects status 0.
void runUntilListening(test_support::ServerProcess& server, const QStringList& extraArgs = {},
                       const std::function<void(quint16 port)>& whileListening = {});

}  // namespace filler_test
