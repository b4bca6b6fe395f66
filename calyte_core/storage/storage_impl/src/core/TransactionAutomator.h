#pragma once

#include "DataLayerException.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <optional>

class SQLiteDatabase;

namespace storage_impl {

// Groups the writes of one event-loop turn into one transaction: the first writing statement
// opens it and a zero-interval timer commits it once control is back in the event loop.
//
// Operations (one delivered event each) may be bracketed; inside one, the first write sets a
// savepoint, so that a failed operation takes back only its own writes. The state followed is
// SQLite's own (autocommit mode), not only the timer: SQLite ends a transaction by itself after
// some failures (a full disk, an I/O error). A COMMIT that fails while SQLite keeps the
// transaction open is retried, first at the next pass.
//
// The process's CommitGate hears of every transaction it opens and of its end, committed or
// lost, so that what reports the writes leaves the process only once they are stored.
class TransactionAutomator : public QObject
{
    Q_OBJECT

public:
    explicit TransactionAutomator(SQLiteDatabase* db);
    // Commits an open transaction; a failure is logged.
    ~TransactionAutomator() override;

    // Before every writing statement.
    void ensureTransaction();
    // Commits what is open now; inside an operation, when the outermost operation ends.
    void forceCommitTransaction();

    void beginOperation();
    // Keeps the operation's writes. Throws DataLayerException only when a COMMIT (deferred to
    // this end, or run by the timer inside this operation) found the transaction rolled back by
    // SQLite; undoOperation() is then due.
    void endOperation();
    // Takes back the writes of the innermost open operation and ends it (after a throwing
    // endOperation() there is none left to end). True when writes were lost: the operation's
    // own, or a whole transaction that SQLite rolled back by itself.
    bool undoOperation();


private slots:
    void commitTransaction();

private:
    void commitNow();
    void openSavepoints();
    // Releases a level's savepoint, rolling back to it first when asked; false when it is gone
    // with the whole transaction or the statements fail.
    bool closeSavepoint(int level, bool rollBackFirst);
    bool hasOpenSavepoint() const;
    void forgetLostTransaction();
    void reportTransactionEnd(bool committed);
    static QString savepointName(int level);

    SQLiteDatabase* m_db;
    QTimer m_commitTimer;
    // One entry per open operation, outermost first: whether its savepoint is set.
    QList<bool> m_operationSavepoints;
    bool m_commitWhenOperationsEnd = false;
    bool m_transactionLost = false;
    int m_failedCommitCount = 0;
    // The gate was told of the open transaction and not yet of its end.
    bool m_reportedOpen = false;
    // A lost COMMIT of the timer, for the end of the operation it ran in: nothing may throw
    // through the event loop.
    std::optional<DataLayerException> m_lostCommitError;
};

}  // namespace storage_impl
