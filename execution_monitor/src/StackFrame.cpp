/*
 * Keeps one resolved stack frame and formats it as a line of text.
 */
#include "StackFrame.h"

namespace {

QString addrToHexString(const void* address)
{
    const quint64 value = quint64(reinterpret_cast<quintptr>(address));
    // Pads to a fixed width: 0x1000 becomes 0x00001000, while 0x100000000 takes sixteen digits.
    const int digits = value < (quint64(1) << 32) ? 8 : 16;
    return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

}  // namespace

StackFrame::StackFrame(void* address, const QString& function, const QString& module,
                       const QString& file, qint32 line)
    : m_address(address), m_function(function), m_module(module), m_file(file), m_line(line)
{
}

QString StackFrame::displayText() const
{
    QString text;
    if (!m_module.isEmpty())
        text += m_module + QStringLiteral(" - ");
    if (!m_function.isEmpty())
        text += m_function;
    else
        text += addrToHexString(m_address) + QStringLiteral("()");
    // The file only decides whether the line number is shown; its name is not printed.
    if (!m_file.isEmpty())
        text += QStringLiteral(", line: ") + QString::number(m_line);
    return text;
}
