#pragma once

#include <QList>
#include <QPointer>
#include <functional>

// Holds the output that reports stored changes until the storage has committed them. The
// storage tells the gate when a writing transaction opens, commits or is lost; a sender asks
// isHolding() before it sends and, while the gate holds, hands its output over with hold()
// instead. Held output goes out in the order it was handed over, right after the commit, so no
// connection's order changes; when the transaction is lost, none of it goes out: each held
// item's abandon action runs instead (the sender's error form or the end of its connection).
// Output of an owner destroyed meanwhile is dropped.
//
// One gate for the process, used on the main thread, where the storage and the senders' main-
// thread halves run; elsewhere nothing is held.
class CommitGate
{
public:
    static CommitGate* global();

    // A transaction with writes is open, or output is still held.
    bool isHolding() const;
    // answers: how many the item stands for, as the line of a lost transaction counts them.
    void hold(QObject* owner, std::function<void()> release, std::function<void()> abandon, int answers = 1);

    void transactionOpened();
    // Releases what is held once no transaction is open.
    void transactionCommitted();
    // Abandons everything held: none of it may report its change as stored.
    void transactionLost();

    int heldCount() const { return int(m_held.size()); }

private:
    struct Held
    {
        QPointer<QObject> owner;
        std::function<void()> release;
        std::function<void()> abandon;
        int answers = 1;
    };

    static bool isMainThread();

    QList<Held> m_held;
    int m_openTransactions = 0;
};
