#include "Resources.h"

#include "FileUtil.h"

#include <QString>

// Outside any namespace, as Q_INIT_RESOURCE requires. A resource set in a static library is
// dropped by the linker unless something calls its initialiser.
static void initInitialDataFillerResources()
{
    Q_INIT_RESOURCE(initial_data_filler);
}

namespace initial_data_filler_impl {

namespace {

QByteArray readPicture(const char* fileName)
{
    QByteArray data;
    FileUtil::readAll(QStringLiteral(":/initial_data_filler/") + QLatin1String(fileName), &data);
    return data;
}

}  // namespace

Resources::Resources()
{
    initInitialDataFillerResources();
    m_adminUserPicture = readPicture("admin-user-picture.png");
    m_bobUserPicture = readPicture("bob-user-picture.png");
    m_aliceUserPicture = readPicture("alice-user-picture.png");
}

const Resources& Resources::global()
{
    static const Resources resources;
    return resources;
}

}  // namespace initial_data_filler_impl
