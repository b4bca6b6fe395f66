#include "ApplicationLogger.h"
#include "RequestHandlerOf.h"
#include "ServerCrashReportsRequest.h"
#include "ServerCrashReportsResponse.h"

#include <QFile>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The texts of at most the requested number of crash report files, newest first; a file that does
// not open is left out and does not count.
class ServerCrashReportsRequestHandler : public RequestHandlerOf<ServerCrashReportsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* ServerCrashReportsRequestHandler::handle()
{
    const QList<QFileInfo> files = ApplicationLogger::global()->crashReportFilesListedByTime();
    QList<QString> reports;
    for (auto it = files.crbegin(); it != files.crend() && reports.size() < m_request.limit(); ++it) {
        QFile file(it->absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        reports.append(ServerCrashReportsResponse::crashReportItem(it->absoluteFilePath(), file.readAll()));
    }
    return new ServerCrashReportsResponse(m_request.requestId(), reports);
}

CALYTE_REQUEST_HANDLER(ServerCrashReportsRequestHandler)

}  // namespace network_message_processor_impl
