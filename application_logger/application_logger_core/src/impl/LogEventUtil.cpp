#include "LogEventUtil.h"

#include "SignalSafeText.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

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

// The caches below outlive every line: threads and static objects log until the process ends, so
// nothing of theirs may be destroyed before. The time is kept per thread in a plain buffer, the
// rest once for the process under a lock.

// The local time's offset from UTC as the last line found it, for the lines written from a
// signal handler, which cannot ask the time-zone database.
std::atomic<int> LocalTimeOffsetSeconds{0};

// Appends "hh:mm:ss:" of the local time of one second since the epoch, kept while lines come
// within it: the local-time conversion behind it costs more than the rest of a line.
void appendLocalTimeOfSecond(QByteArray* line, qint64 second)
{
    struct Cached
    {
        qint64 second;
        bool valid;
        int size;
        char text[32];
    };
    thread_local Cached cached{};
    if (!cached.valid || cached.second != second) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(second * 1000);
        const QByteArray text = local.toString(QStringLiteral("hh:mm:ss:")).toUtf8();
        LocalTimeOffsetSeconds.store(local.offsetFromUtc(), std::memory_order_relaxed);
        if (text.size() > qsizetype(sizeof cached.text)) {
            line->append(text);
            return;
        }
        std::memcpy(cached.text, text.constData(), size_t(text.size()));
        cached.size = int(text.size());
        cached.second = second;
        cached.valid = true;
    }
    line->append(cached.text, cached.size);
}

QBasicMutex CacheMutex;

const std::array<QByteArray, 5>& upperSeverityNames()
{
    static const auto* const names = [] {
        auto* all = new std::array<QByteArray, 5>();
        for (const LogSeverity& known : LogSeverity::all())
            (*all)[size_t(known.value())] = known.name().toUpper().toUtf8();
        return all;
    }();
    return *names;
}

QByteArray upperSeverityName(const LogSeverity& severity)
{
    const qint32 value = severity.value();
    if (value >= 0 && size_t(value) < upperSeverityNames().size())
        return upperSeverityNames()[size_t(value)];
    return severity.name().toUpper().toUtf8();
}

// The short names by full signature: a process logs from a bounded set of functions, and the
// cut costs several allocations each time.
QByteArray utf8ShortFunctionName(const LogEvent& event)
{
    constexpr qsizetype kMaxCached = 4096;
    static auto* const cache = new QHash<QString, QByteArray>();
    const QString function = event.function();
    {
        QMutexLocker locker(&CacheMutex);
        const auto found = cache->constFind(function);
        if (found != cache->constEnd())
            return found.value();
    }
    const QByteArray name = event.shortFunctionName().toUtf8();
    QMutexLocker locker(&CacheMutex);
    if (cache->size() >= kMaxCached)
        cache->clear();
    cache->insert(function, name);
    return name;
}

}  // namespace

LogEvent LogEventUtil::createLogEvent(QtMsgType type, const QMessageLogContext& context,
                                      const QString& message)
{
    // Undo the escapes the debug stream writes for quoted strings; the quotes themselves stay.
    QString text = message;
    for (const SignalSafeText::Replacement& r : SignalSafeText::StreamEscapes)
        text.replace(QLatin1String(r.before), QLatin1String(r.after));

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
    for (const SignalSafeText::Replacement& r : SignalSafeText::Markers)
        line.remove(QLatin1String(r.before));
    return line;
}

namespace {

// Every piece but the message comes from a cache or the stack, so a line costs two allocations:
// the message's UTF-8 and the line.
QByteArray buildUtf8Line(const LogEvent& event, bool withLineEnd)
{
    const qint64 timestamp = event.timestamp();
    qint64 second = timestamp / 1000;
    qint64 millis = timestamp % 1000;
    if (millis < 0) {
        --second;
        millis += 1000;
    }
    const QByteArray severity = upperSeverityName(event.severity());
    const QByteArray function = utf8ShortFunctionName(event);
    const QByteArray message = event.message().toUtf8();
    char millisDigits[16];
    const int millisSize = std::snprintf(millisDigits, sizeof millisDigits, "%03d", int(millis));
    char lineDigits[16];
    const int lineSize = std::snprintf(lineDigits, sizeof lineDigits, "%d", int(event.line()));

    QByteArray line;
    line.reserve(9 + millisSize + severity.size() + function.size() + lineSize + message.size() + 8);
    appendLocalTimeOfSecond(&line, second);
    line.append(millisDigits, millisSize);
    line.append(' ');
    line.append(severity);
    line.append(' ');
    line.append(function);
    line.append(':');
    line.append(lineDigits, lineSize);
    line.append(" - ", 3);
    line.append(message);
    // The markers are ASCII, so cutting them from the UTF-8 bytes cuts the same characters.
    if (line.contains('[')) {
        for (const SignalSafeText::Replacement& r : SignalSafeText::Markers)
            line.replace(QByteArrayView(r.before), QByteArrayView(r.after));
    }
    if (withLineEnd)
        line.append("\r\n", 2);
    return line;
}

}  // namespace

QByteArray LogEventUtil::toUtf8PlainText(const LogEvent& event)
{
    return buildUtf8Line(event, false);
}

QByteArray LogEventUtil::toUtf8Line(const LogEvent& event)
{
    return buildUtf8Line(event, true);
}

void LogEventUtil::prepareSignalSafeLines()
{
    upperSeverityNames();
    LocalTimeOffsetSeconds.store(QDateTime::currentDateTime().offsetFromUtc(), std::memory_order_relaxed);
}

void LogEventUtil::appendSignalSafeLine(SignalSafeBuffer* line, qint64 millisSinceEpoch,
                                        const LogSeverity& severity, QByteArrayView shortFunction,
                                        int lineNumber, QByteArrayView message, bool quoted)
{
    qint64 second = millisSinceEpoch / 1000;
    qint64 millis = millisSinceEpoch % 1000;
    if (millis < 0) {
        --second;
        millis += 1000;
    }
    const SignalSafeText::UtcTime local =
        SignalSafeText::utcTime(second + LocalTimeOffsetSeconds.load(std::memory_order_relaxed));
    line->appendDecimal(local.hour, 2);
    line->append(':');
    line->appendDecimal(local.minute, 2);
    line->append(':');
    line->appendDecimal(local.second, 2);
    line->append(':');
    line->appendDecimal(millis, 3);
    line->append(' ');
    const qint32 value = severity.value();
    if (value >= 0 && size_t(value) < upperSeverityNames().size()) {
        const QByteArray& name = upperSeverityNames()[size_t(value)];
        line->append(name.constData(), size_t(name.size()));
    }
    line->append(' ');
    line->append(shortFunction.data(), size_t(shortFunction.size()));
    line->append(':');
    line->appendDecimal(lineNumber);
    line->append(" - ");
    const std::size_t messageStart = line->size();
    if (quoted)
        SignalSafeText::appendQuoted(line, message.data(), size_t(message.size()));
    else
        line->append(message.data(), size_t(message.size()));
    line->truncate(messageStart
                   + SignalSafeText::undoStreamEscapes(line->data() + messageStart,
                                                       line->size() - messageStart));
    line->truncate(SignalSafeText::removeMarkers(line->data(), line->size()));
}

}  // namespace application_logger_impl
