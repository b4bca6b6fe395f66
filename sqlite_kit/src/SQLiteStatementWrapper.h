#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class SQLiteDatabase;
class SQLiteStatement;

// A cursor over one statement for one operation: binds in the order of the "?" marks and reads
// the columns of each row left to right. A borrowed (pooled) statement is reset at the end, an
// owned one finalized; the end never throws.
class SQLiteStatementWrapper
{
public:
    explicit SQLiteStatementWrapper(SQLiteStatement* statement);
    // Compiles and owns a statement for a text built per call.
    SQLiteStatementWrapper(const QString& sql, SQLiteDatabase* db);
    ~SQLiteStatementWrapper();
    SQLiteStatementWrapper(const SQLiteStatementWrapper&) = delete;
    SQLiteStatementWrapper& operator=(const SQLiteStatementWrapper&) = delete;

    void exec();
    bool nextRow();

    void bind(bool value);
    void bind(qint32 value);
    void bind(qint64 value);
    void bind(const QString& value);
    void bind(const QByteArray& value);
    void bind(const char* value) = delete;

    bool nextBool();
    qint32 nextInt32();
    qint64 nextInt64();
    QByteArray nextByteArray();
    QString nextString();

private:
    SQLiteStatement* m_statement;
    int m_nextParameterIndex = 1;
    int m_nextColumnIndex = 0;
    bool m_isBorrowed;
};
