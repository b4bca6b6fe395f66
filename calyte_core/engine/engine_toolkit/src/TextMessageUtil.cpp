#include "TextMessageUtil.h"

#include "Engine.h"
#include "FlatSet.h"

#include <QRegularExpression>

namespace {

QString unescapeAt(QString text)
{
    return text.replace(QStringLiteral("@@"), QStringLiteral("@"));
}

}  // namespace

TextMessageUtil::TextMessageUtil(Engine* engine)
    : m_engine(engine)
{
}

QString TextMessageUtil::convertUserTagsToUserNames(const QString& text,
                                                    QList<int>* positions,
                                                    QList<qint64>* userIds) const
{
    static const QRegularExpression userTag(QStringLiteral("(@+)user#(\\d+)"));
    QString result;
    qsizetype copyPosition = 0;
    QRegularExpressionMatchIterator matches = userTag.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength(1) % 2 == 0)
            continue;
        bool ok = false;
        const qint64 userId = match.captured(2).toLongLong(&ok);
        if (!ok)
            continue;
        // Up to the end of the "@" run, whose last "@" stays in front of the name.
        result.append(unescapeAt(text.mid(copyPosition, match.capturedEnd(1) - copyPosition)));
        const User user = m_engine->userEngine()->findUserByUserId(userId);
        if (user.isNull()) {
            result.append(QStringLiteral("unknown"));
            result.append(match.capturedView(2));
        } else {
            if (positions != nullptr)
                positions->append(int(result.size()));
            if (userIds != nullptr)
                userIds->append(userId);
            result.append(user.userName());
        }
        copyPosition = match.capturedEnd(0);
    }
    result.append(unescapeAt(text.mid(copyPosition)));
    if (userIds != nullptr)
        FlatSet<qint64>::sortAndRemoveDuplicates(userIds);
    return result;
}
