#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

// One disk sample of a path: the volume holding it and the bytes the path itself uses.
class DiskUseInfo
{
public:
    DiskUseInfo() = default;
    DiskUseInfo(const QString& path, long long totalBytes, long long freeBytes, long long usedBytes);

    bool isNull() const { return m_isNull; }
    const QString& path() const { return m_path; }
    qint64 totalBytes() const { return m_totalBytes; }
    qint64 freeBytes() const { return m_freeBytes; }
    qint64 usedBytes() const { return m_usedBytes; }

private:
    bool m_isNull = true;
    QString m_path;
    qint64 m_totalBytes = 0;
    qint64 m_freeBytes = 0;
    qint64 m_usedBytes = 0;
};

Q_DECLARE_METATYPE(DiskUseInfo)
