#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <iosfwd>

namespace test_support {

// Bytes from hex text; blanks, colons and line breaks between the digits are ignored.
QByteArray hex(const char* text);
// Hex text of bytes, two digits a byte separated by one blank, upper case ("06 05 00").
QString toHex(const QByteArray& bytes);

// Runs the current thread's event loop until the predicate holds or the time-out passes.
// Returns the predicate's last value.
bool waitFor(const std::function<bool()>& predicate, int timeoutMs = 5000);
// Runs the current thread's event loop for the given time (for checks that something does
// not happen).
void processEventsFor(int ms);

// A temporary directory removed with everything in it when the object goes.
class TempDir
{
public:
    TempDir();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

}  // namespace test_support

// Readable GoogleTest output for Qt values.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& value, std::ostream* os);
void PrintTo(const QByteArray& value, std::ostream* os);
QT_END_NAMESPACE
