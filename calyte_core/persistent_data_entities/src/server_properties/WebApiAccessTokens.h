#pragma once

#include "WebApiAccessToken.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

// The server's Web API access tokens, at most one per user, with an index from a token's digest
// to its owner. Stored as a server property.
class WebApiAccessTokens
{
public:
    // Adds the token, replacing the user's previous one; a null token is logged and ignored.
    void insert(const WebApiAccessToken& token);
    // The owner of the digest, or -1.
    qint64 userIdByTokenDataHash(const QByteArray& tokenDataHash) const;

    qsizetype size() const { return m_userIdToTokenMap.size(); }

    // One ByteArray item per token in ascending user-id order; empty for no tokens.
    QByteArray toByteArray() const;
    // False, with out untouched, when the data is not a list of ByteArray items; unreadable
    // tokens are skipped. Callers that change and store the set must stop on false: the empty set
    // written back would revoke every token.
    static bool fromByteArray(const QByteArray& data, WebApiAccessTokens* out);
    // No tokens when the data cannot be read.
    static WebApiAccessTokens fromByteArray(const QByteArray& data);

    // The number of tokens only.
    QString toString() const;

private:
    QMap<qint64, WebApiAccessToken> m_userIdToTokenMap;
    QHash<QByteArray, qint64> m_tokenDataHashToUserIdMap;
};
