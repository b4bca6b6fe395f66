#pragma once

#include "LoadRun.h"

#include <vector>

// Logins against the number of sessions already held: brings the held native clients up to each
// level in turn (logged in over settings' accounts), and at each level times a batch of further
// clients that connect and log in while the others are held, then closes the batch; with several
// accounts, the held and the timed ones log in as separate halves of them. Prints the
// batch's handshakes+logins/s and the server main thread's CPU per login at each level, and the
// ratio of the last level's rate to the first's. Returns 0 when every level ran.
int loginsHeldLoad(const LoadRun::Settings& settings, const std::vector<int>& levels, int batch, int threadCount,
                   qint64 serverPid);
