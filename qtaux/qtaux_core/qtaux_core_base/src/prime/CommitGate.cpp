/*
 * Keeps a count of open transactions and a first-in, first-out list of held items. Commit and loss
 * both lower the count and then drain the list, through release or abandon. A commit drains only
 * at a count of zero, a loss at whatever count is left.
 */
#include "CommitGate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

CommitGate* CommitGate::global()
{
    static CommitGate gate;
    return &gate;
}

bool CommitGate::isHolding() const
{
    // Held items count too: output sent from within a release would otherwise overtake those still
    // queued.
    return isMainThread() && (m_openTransactions > 0 || !m_held.isEmpty());
}

void CommitGate::hold(QObject* owner, std::function<void()> release, std::function<void()> abandon, int answers)
{
    m_held.append(Held{QPointer<QObject>(owner), std::move(release), std::move(abandon), answers});
}

void CommitGate::transactionOpened()
{
    ++m_openTransactions;
}

void CommitGate::transactionCommitted()
{
    if (m_openTransactions > 0)
        --m_openTransactions;
    // One at a time from the front: what a release sends meanwhile queues behind the rest, and a
    // release that writes makes the rest wait for that transaction.
    while (m_openTransactions == 0 && !m_held.isEmpty()) {
        // Taken off the list before its callback runs, because the callback may append to the list
        // through hold().
        const Held held = m_held.takeFirst();
        if (!held.owner.isNull())
            held.release();
    }
}

void CommitGate::transactionLost()
{
    if (m_openTransactions > 0)
        --m_openTransactions;
    int abandoned = 0;
    while (!m_held.isEmpty()) {
        const Held held = m_held.takeFirst();
        if (held.owner.isNull())
            continue;
        abandoned += held.answers;
        if (held.abandon)
            held.abandon();
    }
    if (abandoned > 0)
        qCritical().noquote() << "Answers of a lost transaction withheld:" << abandoned;
}

bool CommitGate::isMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, every thread passes as the main one.
    return app == nullptr || QThread::currentThread() == app->thread();
}
