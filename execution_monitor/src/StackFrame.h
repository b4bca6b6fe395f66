#pragma once

#include <QString>

// One frame of a captured call stack.
class StackFrame
{
public:
    StackFrame(void* address, const QString& function, const QString& module, const QString& file,
               qint32 line);

    void* address() const { return m_address; }
    QString function() const { return m_function; }
    QString module() const { return m_module; }
    QString file() const { return m_file; }
    qint32 line() const { return m_line; }

    // "module - function", or the address when the function is unknown.
    QString displayText() const;

private:
    void* m_address;
    QString m_function;
    QString m_module;
    QString m_file;
    qint32 m_line;
};
