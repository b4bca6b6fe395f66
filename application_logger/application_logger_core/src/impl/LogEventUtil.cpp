#include "LogEventUtil.h"

#include <QDateTime>
#include <QStringList>

namespace application_logger_impl {

namespace {

LogSeverity severityOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return LogSeverity::Debug;
    case QtWarningMsg: return LogSeverity::Warning;
    case QtCriticalMsg: return LogSeverity::Critical;
    case QtFatalMsg: return LogSeverity::Fatal;
    case QtInfoMsg: return LogSeverity::Info;
    }
    return LogSeverity::Debug;
}

QString fromCString(const char* text)
{
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

}  // namespace

LogEvent LogEventUtil::createLogEvent(QtMsgType type, const QMessageLogContext& context,
                                      const QString& message)
{
    // Undo the escapes the debug stream writes for quoted strings; the quotes themselves stay.
    QString text = message;
    text.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    text.replace(QLatin1String("\\r"), QLatin1String("\r\n"));
    text.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    text.replace(QLatin1String("\\t"), QLatin1String("\t"));
    text.replace(QLatin1String("\\\""), QLatin1String("\""));

    return LogEvent(severityOf(type), fromCString(context.category), fromCString(context.file),
                    fromCString(context.function), context.line, context.version, text,
                    QDateTime::currentMSecsSinceEpoch());
}

QString LogEventUtil::shortFunctionName(const QString& function)
{
    QString name = function;
    const qsizetype paren = name.lastIndexOf(QLatin1Char('('));
    if (paren >= 0)
        name.truncate(paren);
    const qsizetype thiscall = name.indexOf(QLatin1String(" __thiscall "));
    if (thiscall >= 0)
        name.remove(thiscall, 11);
    if (name.startsWith(QLatin1String("void ")))
        name.remove(0, 5);
    const QStringList parts = name.split(QLatin1String("::"), Qt::SkipEmptyParts);
    if (parts.size() >= 2)
        return parts.at(parts.size() - 2) + QLatin1String("::") + parts.last();
    if (parts.size() == 1)
        return parts.first();
    return QString();
}

QString LogEventUtil::toPlainText(const LogEvent& event)
{
    QString line = QDateTime::fromMSecsSinceEpoch(event.timestamp())
                       .toString(QStringLiteral("hh:mm:ss:zzz"));
    line += QLatin1Char(' ');
    line += event.severity().name().toUpper();
    line += QLatin1Char(' ');
    line += event.shortFunctionName();
    line += QLatin1Char(':');
    line += QString::number(event.line());
    line += QLatin1String(" - ");
    line += event.message();
    line.remove(QLatin1String("[pre]"));
    line.remove(QLatin1String("[/pre]"));
    return line;
}

}  // namespace application_logger_impl
