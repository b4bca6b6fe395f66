#pragma once

#include "CalyteServerHealth.h"

#include <QByteArray>

namespace client_server_protocol {

// The server health record inside the health response. There is no null form: a null record goes
// out as sixteen zero values. The reader logs nothing and changes its output only when it returns
// true; a form without the trailing free disk space reads it as -1.
class ServerHealthSerializer
{
public:
    ServerHealthSerializer() = delete;

    static QByteArray toByteArray(const CalyteServerHealth& health);
    static bool fromByteArray(const QByteArray& bytes, CalyteServerHealth* health);
};

}  // namespace client_server_protocol
