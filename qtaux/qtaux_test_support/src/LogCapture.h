#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

namespace test_support {

// Collects every Qt log message emitted while it lives, from any thread, and restores the
// previous message handler when it goes. One capture at a time.
class LogCapture
{
public:
    struct Entry
    {
        QtMsgType type;
        QString category;
        QString function;
        int line;
        QString message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Entry> entries() const;
    QStringList messages() const;
    QStringList messages(QtMsgType type) const;
    // True when some captured message contains the text.
    bool contains(const QString& text) const;
    bool contains(QtMsgType type, const QString& text) const;
    int count() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    mutable QMutex m_mutex;
    QList<Entry> m_entries;
    QtMessageHandler m_previous;
};

}  // namespace test_support
