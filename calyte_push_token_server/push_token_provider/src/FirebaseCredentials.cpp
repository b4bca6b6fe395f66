/*
 * Fills the record from five strings: four are stored unchanged and the token URI becomes a QUrl.
 * Nothing is checked, so even empty strings give a record that is not null.
 */
#include "FirebaseCredentials.h"

FirebaseCredentials::FirebaseCredentials(const QString& projectId, const QString& privateKeyId,
                                         const QString& privateKey, const QString& clientEmail,
                                         const QString& tokenUri)
    : m_isNull(false)
    , m_projectId(projectId)
    , m_privateKeyId(privateKeyId)
    , m_privateKey(privateKey)
    , m_clientEmail(clientEmail)
    , m_tokenUri(tokenUri, QUrl::TolerantMode)
{
}
