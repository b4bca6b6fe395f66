#include "TestUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <ostream>

namespace test_support {

QByteArray hex(const char* text)
{
    QByteArray digits;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c == ' ' || c == ':' || c == '\n' || c == '\r' || c == '\t')
            continue;
        digits.append(c);
    }
    return QByteArray::fromHex(digits);
}

QString toHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

namespace {

// A millisecond of a running event loop: posted events, deferred deletions among them, are
// delivered in the order they were posted, as the server's own loop delivers them, and a
// deletion that a test itself asked for outside any loop is delivered too.
void runEventLoopForAMillisecond()
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(1);
    loop.exec();
}

}  // namespace

bool waitFor(const std::function<bool()>& predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!predicate()) {
        if (deadline.hasExpired())
            return predicate();
        runEventLoopForAMillisecond();
        // What the loop's last handlers posted, deletions among them, as the loop would go on.
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

void processEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

TempDir::TempDir()
{
    m_dir.setAutoRemove(true);
}

}  // namespace test_support

QT_BEGIN_NAMESPACE
void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

void PrintTo(const QByteArray& value, std::ostream* os)
{
    *os << "bytes(" << value.size() << ")[" << value.toHex(' ').toStdString() << ']';
}
QT_END_NAMESPACE
