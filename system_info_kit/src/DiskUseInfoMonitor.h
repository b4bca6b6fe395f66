#pragma once

#include "DiskUseInfo.h"

#include <QObject>
#include <QString>

// Watches the disk use of one path (a file or a directory tree). All monitors of the same path
// share one sampler thread, which runs while any of them exists.
class DiskUseInfoMonitor : public QObject
{
    Q_OBJECT

public:
    static DiskUseInfoMonitor* createInstance(const QString& path, QObject* parent);

    // The path with '/' separators.
    const QString& path() const { return m_path; }
    // The last sample; null before the first one arrives and for a path that does not exist.
    virtual const DiskUseInfo& info() const = 0;

signals:
    void changed();

protected:
    DiskUseInfoMonitor(const QString& path, QObject* parent);

private:
    const QString m_path;
};
