#pragma once

#include "SystemCounters.h"
#include "TestUtil.h"

#include <QDir>
#include <QSaveFile>

// A stand-in proc root holding the files the samplers read; restores the real one when it goes.
class ProcFixture
{
public:
    ProcFixture()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("self"));
        system_info_kit_impl::SystemCounters::setProcRoot(m_dir.path());
    }
    ~ProcFixture() { system_info_kit_impl::SystemCounters::setProcRoot(QString()); }

    // Replaced whole, so a sampler reading at the same time sees the old or the new content.
    bool write(const QString& relativePath, const QByteArray& content)
    {
        QSaveFile file(m_dir.filePath(relativePath));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    }

    QString path() const { return m_dir.path(); }

private:
    test_support::TempDir m_dir;
};
