/*
 * Walks an ArgList with an index that moves only when a read succeeds. Each typed method hands the
 * matching ArgList getter, a type name for the error text and a fallback to next, which does the
 * work. The first failure is stored as text, and that text being non-empty is the error state
 * itself: it stops all further reads and nothing here clears it.
 */
#include "ArgReader.h"

ArgReader::ArgReader(const ArgList& args)
    : m_args(&args)
{
}

// m_args points into m_ownedArgs, so it relies on m_ownedArgs being declared first in the class
// and thus initialised first. If parsing fails, the reader starts in the error state and every
// read gives its fallback.
ArgReader::ArgReader(const QByteArray& bytes)
    : m_ownedArgs(std::make_unique<ArgList>())
    , m_args(m_ownedArgs.get())
{
    if (!ArgList::fromByteArray(bytes, m_ownedArgs.get()))
        m_errorText = QStringLiteral("Cannot create ArgList from QByteArray");
}

ArgReader::~ArgReader() = default;

bool ArgReader::hasNext() const
{
    return m_nextIndex >= 0 && m_nextIndex < m_args->size() && !hasError();
}

// On failure the index stays on the item that could not be read. With items Int32 and String,
// nextInt32 moves it to 1; nextInt64 then fails with "Cannot read qint64 by index 1", and a
// following nextString returns an empty string although the item would fit.
template <typename T>
T ArgReader::next(bool (ArgList::*getter)(qint64, T*) const, const char* typeText, T fallback)
{
    if (hasError())
        return fallback;
    T value = fallback;
    if ((m_args->*getter)(m_nextIndex, &value)) {
        ++m_nextIndex;
        return value;
    }
    m_errorText = QLatin1String("Cannot read ") + QLatin1String(typeText)
                  + QLatin1String(" by index ") + QString::number(m_nextIndex);
    // Returns the fallback, not value, so the result does not depend on what a failing getter may
    // have written.
    return fallback;
}

bool ArgReader::nextBool()
{
    return next<bool>(&ArgList::getBool, "bool", false);
}

qint8 ArgReader::nextInt8()
{
    return next<qint8>(&ArgList::getInt8, "qint8", 0);
}

qint16 ArgReader::nextInt16()
{
    return next<qint16>(&ArgList::getInt16, "qint16", 0);
}

quint16 ArgReader::nextUInt16()
{
    return next<quint16>(&ArgList::getUInt16, "quint16", 0);
}

qint32 ArgReader::nextInt32()
{
    return next<qint32>(&ArgList::getInt32, "qint32", 0);
}

quint32 ArgReader::nextUInt32()
{
    return next<quint32>(&ArgList::getUInt32, "quint32", 0);
}

qint64 ArgReader::nextInt64()
{
    return next<qint64>(&ArgList::getInt64, "qint64", 0);
}

double ArgReader::nextDouble()
{
    return next<double>(&ArgList::getDouble, "double", 0.0);
}

QList<qint8> ArgReader::nextInt8List()
{
    return next<QList<qint8>>(&ArgList::getInt8List, "QList<qint8>", {});
}

QList<qint16> ArgReader::nextInt16List()
{
    return next<QList<qint16>>(&ArgList::getInt16List, "QList<qint16>", {});
}

QList<qint64> ArgReader::nextInt64List()
{
    return next<QList<qint64>>(&ArgList::getInt64List, "QList<qint64>", {});
}

QByteArray ArgReader::nextByteArray()
{
    return next<QByteArray>(&ArgList::getByteArray, "QByteArray", QByteArray());
}

QString ArgReader::nextString()
{
    return next<QString>(&ArgList::getString, "QString", QString());
}

QList<QString> ArgReader::nextStringList()
{
    return next<QList<QString>>(&ArgList::getStringList, "QList<QString>", {});
}

QSize ArgReader::nextSize()
{
    return next<QSize>(&ArgList::getSize, "QSize", QSize(-1, -1));
}

// Running out of items here sets no error.
void ArgReader::skipNext()
{
    if (hasNext())
        ++m_nextIndex;
}

QString ArgReader::toString() const
{
    return QLatin1String("ArgReader[m_args=") + m_args->toString()
           + QLatin1String(", m_nextIndex=") + QString::number(m_nextIndex)
           + QLatin1String(", m_errorText=") + m_errorText + QLatin1Char(']');
}
