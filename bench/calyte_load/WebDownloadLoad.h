#pragma once

#include <QString>
#include <QtGlobal>

// Downloads over the Web API: as the administrator, posts a message with two attached files (4 MiB
// and 64 KiB), then C keep-alive TLS clients on client threads download each file R times in
// turn (one request in flight per client) and a range of the large one. Prints downloads/s,
// MB/s of body and, with the server's process, the main thread's CPU per download; then the
// same downloads from a minimal TLS HTTP responder of this process (one thread, bodies held in
// memory, same certificate) as the baseline, and the ratios. Returns 0 when both ran.
int webDownloadLoad(quint16 port, const QString& userName, const QString& password, int clients, int clientThreads,
                    int downloads, qint64 serverPid, const QString& certificateFile, const QString& keyFile);
