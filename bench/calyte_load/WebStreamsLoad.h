#pragma once

#include <QByteArray>
#include <QtGlobal>

// The cost of a user's open WebSocket event streams to the posts of that user: P posts of the
// Web API, one after another on a keep-alive connection, first with no stream open (the
// baseline), then with S streams of the same session held open and read on client threads. A
// post's time runs from its request to the moment every stream has its events. Then, the
// streams closed, the baseline once more with each post as long after the previous answer as
// the posts with streams came (the server's threads asleep in between, as there). Prints the
// runs and the ratios of the answers' p50 to both baselines. The poster keeps the first CPU of the process to itself, the readers get
// the others, so that the readers' work does not count as the server's. Returns 0 when both ran.
int webStreamsLoad(quint16 port, const QString& userName, const QString& password, int streams, int posts,
                   int clientThreads, qint64 serverPid);
