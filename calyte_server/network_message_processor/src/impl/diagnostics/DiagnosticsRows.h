#pragma once

// The rows of diagnostics (columns: RequestRows.h).
#define CALYTE_DIAGNOSTICS_ROWS(X)                                                                                    \
    X(TcpPingRequest, NoLogin, Unexpected, TcpPingRequestHandler)                                                     \
    X(SetUserSessionDiagnosticSettingsRequest, Login, Granted, SetUserSessionDiagnosticSettingsRequestHandler)        \
    X(ServerHealthRequest, Login, AdminOnly, ServerHealthRequestHandler)                                              \
    X(PingScoresRequest, Login, Granted, PingScoresRequestHandler)                                                    \
    X(PingTimesRequest, Login, Granted, PingTimesRequestHandler)                                                      \
    X(SimulateServerCrashRequest, Login, AdminOnly, SimulateServerCrashRequestHandler)                                \
    X(ServerCrashReportsRequest, Login, AdminOnly, ServerCrashReportsRequestHandler)                                  \
    X(DeleteServerCrashReportsRequest, Login, AdminOnly, DeleteServerCrashReportsRequestHandler)                      \
    X(ClearStorageCacheRequest, Login, AdminOnly, ClearStorageCacheRequestHandler)
