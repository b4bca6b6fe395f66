#pragma once

#include <QByteArray>
#include <QString>

// The properties of a room picture. It has no fields yet; its stored form is empty, and any
// stored form reads as the empty record, so pictures written by later versions stay readable.
class RoomPictureProperties
{
public:
    QByteArray toByteArray() const { return QByteArray(); }
    static RoomPictureProperties fromByteArray(const QByteArray& bytes);

    QString toString() const;

    bool operator==(const RoomPictureProperties&) const { return true; }
    bool operator!=(const RoomPictureProperties&) const { return false; }
};
