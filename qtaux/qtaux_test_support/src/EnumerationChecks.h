#pragma once

#include "LogCapture.h"
#include "TestUtil.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// Checks shared by the tests of the enumeration value classes (fromInt, value(), name(), all()).
namespace test_support {

struct EnumerationFromIntCase
{
    int input;
    int expectedValue;
    const char* expectedName;
    bool expectsLog;
};

// fromInt of each case and the name() of its result. A case that expects a log leaves exactly
// one entry, the critical logFormat with the input for %1; any other case leaves none.
template <typename Enumeration>
void checkEnumerationFromInt(const std::vector<EnumerationFromIntCase>& cases, const QString& logFormat)
{
    for (const EnumerationFromIntCase& c : cases) {
        SCOPED_TRACE(c.input);
        LogCapture log;
        const Enumeration e = Enumeration::fromInt(c.input);
        EXPECT_EQ(static_cast<int>(e.value()), c.expectedValue);
        EXPECT_EQ(e.name(), QString::fromLatin1(c.expectedName));
        const QStringList expectedLog = c.expectsLog ? QStringList{logFormat.arg(c.input)} : QStringList();
        EXPECT_EQ(log.messages(QtCriticalMsg), expectedLog);
        EXPECT_EQ(log.count(), expectedLog.size());
    }
}

// name() of a number that is no value gives the number, after exactly the one critical entry.
template <typename Enumeration>
void checkEnumerationNameOutsideTable(int number, const QString& expectedEntry)
{
    SCOPED_TRACE(number);
    LogCapture log;
    const Enumeration e(static_cast<typename Enumeration::Value>(number));
    EXPECT_EQ(e.name(), QString::number(number));
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{expectedEntry});
}

// The numbers of all(), in its order.
template <typename Enumeration>
QList<int> enumerationValues()
{
    QList<int> values;
    for (const Enumeration& e : Enumeration::all())
        values.append(static_cast<int>(e.value()));
    return values;
}

}  // namespace test_support
