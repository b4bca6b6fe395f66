#pragma once

#include "LoadRun.h"

#include <QString>

// Logins of one real account from 127.0.0.3, timed first on the idle server and then while
// floodConnections connections from 127.0.0.2 (or, with floodAddresses above 1, spread over that
// many addresses 127.1.x.y) send logins of unknown names back to back (each costs the server a
// full hash). The idle series makes the account known from its address. Each timed login is a connection of its own: TLS, handshake,
// login, close, as a client does after a restart or a network cut; a second login on a connection
// that is logged in already is refused by design, so one connection cannot time several. The
// server listens on settings.host (127.0.0.1). Prints the p50/p99/max login time and the failures
// of both series, the flood's rates by answer and the cores / check time beside them. Bounded:
// timedLogins logins per series, each at most 35 s, the flood at most 5 minutes. Returns 0 when
// both series ran.
int loginFloodLoad(const LoadRun::Settings& settings, const QString& account, int floodConnections, int floodAddresses,
                   int timedLogins, int threadCount, qint64 serverPid, double checkMs, double checkCpuMs);

// Five wrong passwords of the account, then its right one: natively from 127.0.0.4 and by the Web
// API's Basic credentials; prints the answer to the right one and its time. Returns 0 when both
// were answered.
int backoffLoginLoad(const LoadRun::Settings& settings, const QString& account);
