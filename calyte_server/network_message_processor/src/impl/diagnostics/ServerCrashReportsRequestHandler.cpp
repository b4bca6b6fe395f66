#include "ServerCrashReportsRequestHandler.h"

#include "ApplicationLogger.h"
#include "ServerCrashReportsResponse.h"

#include <QFile>

using namespace client_server_protocol;

namespace network_message_processor_impl {

ServerCrashReportsRequestHandler::ServerCrashReportsRequestHandler(const ServerCrashReportsRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
