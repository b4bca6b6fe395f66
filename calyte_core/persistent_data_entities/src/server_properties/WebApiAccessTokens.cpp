#include "WebApiAccessTokens.h"

#include "ArgList.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

void WebApiAccessTokens::insert(const WebApiAccessToken& token)
{
    if (token.isNull()) {
        qCritical() << "token.isNull()";
        return;
    }
    // The replaced token's digest must stop finding the user at once, not only after the set
    // went through its stored form.
    const auto previous = m_userIdToTokenMap.constFind(token.userId());
    if (previous != m_userIdToTokenMap.cend()) {
        const auto indexed = m_tokenDataHashToUserIdMap.constFind(previous->tokenDataHash());
        if (indexed != m_tokenDataHashToUserIdMap.cend() && indexed.value() == token.userId())
            m_tokenDataHashToUserIdMap.remove(previous->tokenDataHash());
    }
    // A digest held by another user moves to this one; the other user's entry then no longer
    // matches the index, so drop it to keep map and index consistent.
    const auto owner = m_tokenDataHashToUserIdMap.constFind(token.tokenDataHash());
    if (owner != m_tokenDataHashToUserIdMap.cend() && owner.value() != token.userId())
        m_userIdToTokenMap.remove(owner.value());

    m_userIdToTokenMap.insert(token.userId(), token);
    m_tokenDataHashToUserIdMap.insert(token.tokenDataHash(), token.userId());
}

qint64 WebApiAccessTokens::userIdByTokenDataHash(const QByteArray& tokenDataHash) const
{
    return m_tokenDataHashToUserIdMap.value(tokenDataHash, -1);
}

QByteArray WebApiAccessTokens::toByteArray() const
{
    ArgList args;
    for (const WebApiAccessToken& token : m_userIdToTokenMap)
        args.appendByteArray(token.toByteArray());
    return args.data();
}

bool WebApiAccessTokens::fromByteArray(const QByteArray& data, WebApiAccessTokens* out)
{
    ArgList args;
    if (!ArgList::fromByteArray(data, &args)) {
        qCritical() << "Wrong args";
        return false;
    }
    WebApiAccessTokens tokens;
    for (qint64 i = 0; i < args.size(); ++i) {
        QByteArray tokenData;
        if (!args.getByteArray(i, &tokenData)) {
            qCritical() << "Wrong args";
            return false;
        }
        const WebApiAccessToken token = WebApiAccessToken::fromByteArray(tokenData);
        if (!token.isNull())
            tokens.insert(token);
    }
    if (out != nullptr)
        *out = tokens;
    return true;
}

WebApiAccessTokens WebApiAccessTokens::fromByteArray(const QByteArray& data)
{
    WebApiAccessTokens tokens;
    fromByteArray(data, &tokens);
    return tokens;
}

QString WebApiAccessTokens::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_userIdToTokenMap.size()"),
                  QString::number(m_userIdToTokenMap.size()));
    return helper.toString();
}
