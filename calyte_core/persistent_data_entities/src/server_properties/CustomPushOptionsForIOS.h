#pragma once

#include <QByteArray>
#include <QString>

// The operator's own push options for iOS; there are none yet, so the record is always empty.
class CustomPushOptionsForIOS
{
public:
    QByteArray toByteArray() const { return QByteArray(); }
    // The empty record, whatever the data.
    static CustomPushOptionsForIOS fromByteArray(const QByteArray& data);

    QString toString() const;

    bool operator==(const CustomPushOptionsForIOS&) const { return true; }
    bool operator!=(const CustomPushOptionsForIOS&) const { return false; }
};
