#pragma once

#include "MessageBody.h"

#include <QList>
#include <QString>

namespace client_server_protocol {

// The texts of the server's crash reports, newest first; each one is crashReportItem() of a file.
// No error item and no error form. The text shows the number of reports, not their texts.
class ServerCrashReportsResponse : public ResponseOf<ServerCrashReportsResponse, ErrorItem::Absent>
{
public:
    ServerCrashReportsResponse() = default;
    ServerCrashReportsResponse(int requestId, const QList<QString>& crashReports)
        : ResponseOf(requestId, ResponseError())
        , m_crashReports(crashReports)
    {
    }

    const QList<QString>& crashReports() const { return m_crashReports; }

    // One report as the list carries it: "File: ", the file's absolute path, a blank line and the
    // file's whole content read as UTF-8.
    static QString crashReportItem(const QString& absoluteFilePath, const QByteArray& content)
    {
        return QLatin1String("File: ") + absoluteFilePath + QLatin1String("\r\n\r\n") + QString::fromUtf8(content);
    }

    static auto body() { return declareBody(CALYTE_ITEM(m_crashReports)); }

    QString toString() const override
    {
        ToStringHelper helper(type().name(), Response::toString());
        helper.append(QStringLiteral("error().toString()"), error().toString());
        bodyText(&helper);
        return helper.toString();
    }

private:
    QList<QString> m_crashReports;
};

}  // namespace client_server_protocol
