#pragma once

#include <QFileInfo>
#include <QList>

namespace initial_data_filler_impl {

class TestDataFillerContext;

// Every regular file under the configured attachment directories, handed out round and round
// in listing order.
class AttachmentSource
{
public:
    explicit AttachmentSource(const TestDataFillerContext* context);

    // An empty entry (no path) when there is no file.
    QFileInfo next();

    const QList<QFileInfo>& entries() const { return m_entries; }

private:
    QList<QFileInfo> m_entries;
    qint32 m_cursor = 0;
};

}  // namespace initial_data_filler_impl
