#include "LogCapture.h"

#include "LogRateLimiter.h"

#include <QMutexLocker>

namespace test_support {

namespace {
// Held by a handler call for as long as it uses the active capture, so that a capture going away
// waits for a call already in progress on another thread.
QBasicMutex g_activeMutex;
LogCapture* g_active = nullptr;
}

LogCapture::LogCapture()
{
    {
        QMutexLocker locker(&g_activeMutex);
        if (g_active != nullptr) {
            locker.unlock();
            qFatal("LogCapture: only one capture may be active at a time");
        }
        g_active = this;
    }
    // Each capture sees the first lines of every kind, whatever earlier tests wrote.
    LogRateLimiter::resetAll();
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    // A thread may still call the handler it read before the line above.
    QMutexLocker locker(&g_activeMutex);
    g_active = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker activeLocker(&g_activeMutex);
    LogCapture* self = g_active;
    if (self == nullptr)
        return;
    QMutexLocker locker(&self->m_mutex);
    self->m_entries.append(Entry{type, QString::fromUtf8(context.category ? context.category : ""),
                                 QString::fromUtf8(context.function ? context.function : ""),
                                 context.line, message});
}

QList<LogCapture::Entry> LogCapture::entries() const
{
    QMutexLocker locker(&m_mutex);
    return m_entries;
}

QStringList LogCapture::messages() const
{
    QMutexLocker locker(&m_mutex);
    QStringList result;
    for (const Entry& e : m_entries)
        result.append(e.message);
    return result;
}

QStringList LogCapture::messages(QtMsgType type) const
{
    QMutexLocker locker(&m_mutex);
    QStringList result;
    for (const Entry& e : m_entries) {
        if (e.type == type)
            result.append(e.message);
    }
    return result;
}

bool LogCapture::contains(const QString& text) const
{
    QMutexLocker locker(&m_mutex);
    for (const Entry& e : m_entries) {
        if (e.message.contains(text))
            return true;
    }
    return false;
}

bool LogCapture::contains(QtMsgType type, const QString& text) const
{
    QMutexLocker locker(&m_mutex);
    for (const Entry& e : m_entries) {
        if (e.type == type && e.message.contains(text))
            return true;
    }
    return false;
}

int LogCapture::count() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_entries.size());
}

void LogCapture::clear()
{
    QMutexLocker locker(&m_mutex);
    m_entries.clear();
}

}  // namespace test_support
