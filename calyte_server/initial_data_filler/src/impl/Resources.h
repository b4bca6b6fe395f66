#pragma once

#include <QByteArray>

namespace initial_data_filler_impl {

// The picture files of the first-start accounts, read once from the compiled-in resources.
class Resources
{
public:
    // Built on the first call; lives until the process ends.
    static const Resources& global();

    const QByteArray& adminUserPicture() const { return m_adminUserPicture; }
    const QByteArray& bobUserPicture() const { return m_bobUserPicture; }
    const QByteArray& aliceUserPicture() const { return m_aliceUserPicture; }

private:
    Resources();

    QByteArray m_adminUserPicture;
    QByteArray m_bobUserPicture;
    QByteArray m_aliceUserPicture;
};

}  // namespace initial_data_filler_impl
