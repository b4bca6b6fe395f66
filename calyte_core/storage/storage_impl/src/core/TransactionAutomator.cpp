/*
 * Follows one SQLite transaction from the first write of a turn to its COMMIT, by timer, by force
 * or at destruction. ensureTransaction() begins it and sets the savepoints still due; commitNow()
 * ends it and decides between retry and loss. m_operationSavepoints holds the nesting, and a
 * commit wanted while it stands in the way is put off by m_commitWhenOperationsEnd. Before acting,
 * the code asks SQLite for its autocommit state, since the transaction may have ended without a
 * COMMIT from here.
 */
#include "TransactionAutomator.h"

#include "CommitGate.h"
#include "DataLayerException.h"
#include "SQLiteDatabase.h"

#include <QDebug>

namespace storage_impl {

namespace {

// A COMMIT that fails again is retried at this pace, not at every pass of the event loop.
const int kCommitRetryIntervalMs = 1000;

}  // namespace

TransactionAutomator::TransactionAutomator(SQLiteDatabase* db)
    : m_db(db)
{
    m_commitTimer.setSingleShot(true);
    m_commitTimer.setInterval(0);
    connect(&m_commitTimer, &QTimer::timeout, this, &TransactionAutomator::commitTransaction);
}

TransactionAutomator::~TransactionAutomator()
{
    m_commitTimer.stop();
    // Autocommit means that no transaction is open. If the gate still waits for an end, it hears
    // of a loss.
    if (m_db->isAutocommit()) {
        reportTransactionEnd(false);
        return;
    }
    try {
        m_db->exec(QStringLiteral("COMMIT"));
        reportTransactionEnd(true);
    } catch (const DataLayerException& e) {
        qCritical().noquote() << e.toString();
        reportTransactionEnd(false);
    }
}

void TransactionAutomator::ensureTransaction()
{
    // Started first, so that a pass follows even when BEGIN throws.
    if (!m_commitTimer.isActive())
        m_commitTimer.start(0);
    // A savepoint still marked as set while no transaction is open went down with the old one. The
    // marks are cleared so that openSavepoints() sets them again in the new transaction.
    if (m_db->isAutocommit()) {
        if (hasOpenSavepoint())
            forgetLostTransaction();
        // Ended by SQLite without a COMMIT of ours.
        reportTransactionEnd(false);
        m_db->exec(QStringLiteral("BEGIN TRANSACTION"));
        // Set after BEGIN has succeeded; a throw above leaves the gate without a transaction to
        // wait for.
        m_reportedOpen = true;
        CommitGate::global()->transactionOpened();
    }
    // Needed for a transaction that was already open too, as an operation may have begun since the
    // last write.
    openSavepoints();
}

void TransactionAutomator::forceCommitTransaction()
{
    if (m_db->isAutocommit())
        return;
    if (!m_operationSavepoints.isEmpty()) {
        // A COMMIT now would drop the savepoints of the open operations.
        m_commitWhenOperationsEnd = true;
        return;
    }
    commitNow();
}

void TransactionAutomator::beginOperation()
{
    // No SQL runs yet: the savepoint waits for the first write, so an operation that only reads
    // sets none.
    m_operationSavepoints.append(false);
}

void TransactionAutomator::endOperation()
{
    if (m_operationSavepoints.isEmpty()) {
        qCritical() << "No operation is open";
        return;
    }
    // The level is the depth before takeLast(): with two operations open, the inner one is level 2
    // and its savepoint OPERATION_2.
    const int level = int(m_operationSavepoints.size());
    if (m_operationSavepoints.takeLast())
        closeSavepoint(level, false);
    if (m_lostCommitError) {
        // Copied first, because reset() destroys the stored error.
        const DataLayerException error = *m_lostCommitError;
        m_lostCommitError.reset();
        throw error;
    }
    if (m_operationSavepoints.isEmpty() && m_commitWhenOperationsEnd)
        commitNow();
}

bool TransactionAutomator::undoOperation()
{
    m_lostCommitError.reset();
    bool undone = false;
    if (!m_operationSavepoints.isEmpty()) {
        const int level = int(m_operationSavepoints.size());
        if (m_operationSavepoints.takeLast())
            undone = closeSavepoint(level, true);
    }
    // The undone operation may have been the last one holding back a commit. A failure is logged,
    // not thrown, and a loss still reaches the caller through m_transactionLost.
    if (m_operationSavepoints.isEmpty() && m_commitWhenOperationsEnd) {
        try {
            commitNow();
        } catch (const DataLayerException& e) {
            qCritical().noquote() << e.toString();
        }
    }
    // Read after the commit above, which can set it, and cleared so that one loss is reported
    // once.
    const bool lost = m_transactionLost;
    m_transactionLost = false;
    return undone || lost;
}

void TransactionAutomator::commitTransaction()
{
    // Unlike forceCommitTransaction(), this waits for set savepoints only. An operation that has
    // not written has nothing a COMMIT could drop.
    if (hasOpenSavepoint()) {
        // The pass came inside an operation that wrote (a nested event loop); its end commits.
        m_commitWhenOperationsEnd = true;
        return;
    }
    try {
        commitNow();
    } catch (const DataLayerException& e) {
        qCritical().noquote() << e.toString();
        if (!m_operationSavepoints.isEmpty())
            m_lostCommitError = e;
    }
}

void TransactionAutomator::commitNow()
{
    // This commit replaces the pending pass; a retry starts the timer again below.
    m_commitTimer.stop();
    m_commitWhenOperationsEnd = false;
    if (m_db->isAutocommit()) {
        reportTransactionEnd(false);
        return;
    }
    try {
        m_db->exec(QStringLiteral("COMMIT"));
        m_failedCommitCount = 0;
        reportTransactionEnd(true);
    } catch (const DataLayerException& e) {
        // Autocommit after a failed COMMIT means that SQLite rolled the writes back. There is
        // nothing left to retry, so the caller gets the error.
        if (m_db->isAutocommit()) {
            m_failedCommitCount = 0;
            forgetLostTransaction();
            throw;
        }
        // SQLite kept the transaction open (a deferred constraint, a lock): try again.
        qCritical().noquote() << "COMMIT failed, retrying:" << e.toString();
        // The count rises after the comparison: the first failure retries after 0 ms, later ones
        // after 1000 ms, until a COMMIT succeeds or the transaction is lost.
        m_commitTimer.start(m_failedCommitCount++ == 0 ? 0 : kCommitRetryIntervalMs);
    }
}

void TransactionAutomator::openSavepoints()
{
    // Outermost first, so that every enclosing operation can take back what an inner one keeps.
    for (int i = 0; i < m_operationSavepoints.size(); ++i) {
        if (m_operationSavepoints.at(i))
            continue;
        // With marks {true, false} only OPERATION_2 is set. The mark follows the statement, so a
        // throw leaves the level due at the next write.
        m_db->exec(QStringLiteral("SAVEPOINT ") + savepointName(i + 1));
        m_operationSavepoints[i] = true;
    }
}

bool TransactionAutomator::closeSavepoint(int level, bool rollBackFirst)
{
    if (m_db->isAutocommit()) {
        forgetLostTransaction();
        return false;
    }
    const QString name = savepointName(level);
    try {
        // ROLLBACK TO undoes the writes but leaves the savepoint on SQLite's stack, so RELEASE has
        // to follow in both cases.
        if (rollBackFirst)
            m_db->exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        m_db->exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
        return true;
    } catch (const DataLayerException& e) {
        qCritical().noquote() << e.toString();
        if (m_db->isAutocommit())
            forgetLostTransaction();
        return false;
    }
}

bool TransactionAutomator::hasOpenSavepoint() const
{
    return m_operationSavepoints.contains(true);
}

void TransactionAutomator::forgetLostTransaction()
{
    qCritical() << "The transaction was rolled back by SQLite; the writes of this turn are lost";
    m_transactionLost = true;
    for (bool& open : m_operationSavepoints)
        open = false;
    reportTransactionEnd(false);
}

void TransactionAutomator::reportTransactionEnd(bool committed)
{
    // Lets callers report an end without checking first: the gate hears one end for each
    // transaction it was told of.
    if (!m_reportedOpen)
        return;
    m_reportedOpen = false;
    if (committed)
        CommitGate::global()->transactionCommitted();
    else
        CommitGate::global()->transactionLost();
}

QString TransactionAutomator::savepointName(int level)
{
    return QStringLiteral("OPERATION_%1").arg(level);
}

}  // namespace storage_impl
