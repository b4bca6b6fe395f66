#pragma once

#include <QByteArray>
#include <QString>

// The properties of a user picture; none yet, so the blob is always empty.
class UserPictureProperties
{
public:
    QByteArray toByteArray() const { return QByteArray(); }
    static UserPictureProperties fromByteArray(const QByteArray& blob);
    QString toString() const;
};
