#include "Resources.h"

#include "FileUtil.h"

#include <QDebug>
#include <QtGlobal>

// Q_INIT_RESOURCE declares its function in the enclosing namespace, so it is called from here.
// Calling it also makes the linker keep the resource object of this static library.
static void initCryptoResources()
{
    Q_INIT_RESOURCE(qtaux_crypto_impl);
}

namespace qtaux_network_impl {

const Resources& Resources::global()
{
    static const Resources instance;
    return instance;
}

Resources::Resources()
{
    initCryptoResources();
    load(QStringLiteral("chrome_root_store_certs.pem"), &m_rootStoreData);
}

void Resources::load(const QString& name, QByteArray* out)
{
    const QString path = QStringLiteral(":/qtaux_crypto_impl/") + name;
    if (!FileUtil::readAll(path, out))
        qCritical() << "Cannot read file:" << path << ", SSL may not work properly.";
}

}  // namespace qtaux_network_impl
