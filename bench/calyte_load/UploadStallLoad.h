#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// One multipart attachment of mib MiB posted over the Web API to a message of a new room of the
// administrator, and stored, while a logged-in native client pings the server one ping after
// another: the longest wait for a pong during the upload, beside the same client's pings on the
// idle server just before (the baseline of the same run). ping sends one ping and returns the
// milliseconds to its answer, -1 without one.
int uploadStallLoad(quint16 port, const QString& userName, const QString& password, int mib, qint64 serverPid,
                    const std::function<double()>& ping);
