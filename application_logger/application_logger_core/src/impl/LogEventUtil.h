#pragma once

#include "LogEvent.h"
#include "SignalSafeBuffer.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace application_logger_impl {

class LogEventUtil
{
public:
    static LogEvent createLogEvent(QtMsgType type, const QMessageLogContext& context,
                                   const QString& message);
    // The signature cut before its parameter list, reduced to its last two scopes.
    static QString shortFunctionName(const QString& function);
    // The line without its line end.
    static QString toPlainText(const LogEvent& event);
    // The same line in UTF-8, built in one buffer: every line logged passes here.
    static QByteArray toUtf8PlainText(const LogEvent& event);
    // The same with its line end "\r\n", as it is written.
    static QByteArray toUtf8Line(const LogEvent& event);

    // Readies what appendSignalSafeLine reads: the severities' names and the local time's
    // offset, which later lines keep current.
    static void prepareSignalSafeLines();
    // Signal-safe: appends the line toUtf8PlainText gives for a message of this severity,
    // function (already shortened) and line, made at the given time. A quoted message is first
    // written as the debug stream writes a quoted string.
    static void appendSignalSafeLine(SignalSafeBuffer* line, qint64 millisSinceEpoch,
                                     const LogSeverity& severity, QByteArrayView shortFunction,
                                     int lineNumber, QByteArrayView message, bool quoted);
};

}  // namespace application_logger_impl
