#pragma once

#include <QString>

// A result code of the SQLite library, extended codes included.
class SQLiteResultCode
{
public:
    explicit SQLiteResultCode(int code)
        : m_code(code)
    {
    }

    int code() const { return m_code; }
    // Anything but SQLITE_OK, SQLITE_ROW and SQLITE_DONE.
    bool isError() const;
    // The library's generic text of the code (never the connection's detailed message); empty
    // for a code that is no error.
    QString errorString() const;

private:
    int m_code;
};
