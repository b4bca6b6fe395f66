#pragma once

#include <QByteArray>
#include <QString>

namespace qtaux_network_impl {

// The CA certificates compiled into the program (resource collection "qtaux_crypto_impl"),
// read once on first use and kept until exit.
class Resources
{
public:
    static const Resources& global();

    // Reads the resource file of that name; on failure logs and leaves *out as it was.
    static void load(const QString& name, QByteArray* out);

    const QByteArray& rootStoreData() const { return m_rootStoreData; }

private:
    Resources();

    QByteArray m_rootStoreData;
};

}  // namespace qtaux_network_impl
