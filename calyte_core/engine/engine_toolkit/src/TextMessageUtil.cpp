/*
 * Reduces message texts to short plain text and puts names in place of user tags. plainTextBody
 * limits the markup, converts it, cuts the result and resolves the tags last, so names longer than
 * their tags can take the body past its limit. The tag pass walks the text once, copying and
 * unescaping the stretches between tags. The conversion observer is a single slot shared by all
 * instances.
 */
#include "TextMessageUtil.h"

#include "Engine.h"
#include "FlatSet.h"
#include "Markdown2Html.h"
#include "StringUtil.h"
#include "TextMessage.h"

#include <QRegularExpression>
#include <utility>

namespace {

// Returned by reference so that setConversionObserver can exchange it; it starts empty, and
// plainTextBody tests for that before calling it.
TextMessageUtil::ConversionObserver& conversionObserver()
{
    static TextMessageUtil::ConversionObserver observer;
    return observer;
}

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
        // An even run is all escapes: "@@user#5" becomes the literal "@user#5", while "@@@user#5"
        // is an escaped "@" and a tag. copyPosition stays put, so the skipped stretch is copied
        // later.
        if (match.capturedLength(1) % 2 == 0)
            continue;
        bool ok = false;
        const qint64 userId = match.captured(2).toLongLong(&ok);
        // The id has more digits than a qint64 can hold, so the tag stays as text.
        if (!ok)
            continue;
        // Up to the end of the "@" run, whose last "@" stays in front of the name.
        result.append(unescapeAt(text.mid(copyPosition, match.capturedEnd(1) - copyPosition)));
        const User user = m_engine->userEngine()->findUserByUserId(userId);
        if (user.isNull()) {
            result.append(QStringLiteral("unknown"));
            result.append(match.capturedView(2));
        } else {
            // The result already ends with the "@", so for "Hi @user#5" the position is 4.
            if (positions != nullptr)
                positions->append(int(result.size()));
            if (userIds != nullptr)
                userIds->append(userId);
            result.append(user.userName());
        }
        copyPosition = match.capturedEnd(0);
    }
    result.append(unescapeAt(text.mid(copyPosition)));
    // positions keeps one entry per tag in text order, so the two lists need not match index by
    // index.
    if (userIds != nullptr)
        FlatSet<qint64>::sortAndRemoveDuplicates(userIds);
    return result;
}

QString TextMessageUtil::leftWithoutSplitPair(const QString& text, int maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    // The text is longer than the limit here, so at(maxUnits) is in range. With a limit of 256 and
    // a pair at indexes 255 and 256, 255 units are kept.
    const bool splitsPair =
        maxUnits > 0 && text.at(maxUnits - 1).isHighSurrogate() && text.at(maxUnits).isLowSurrogate();
    return text.left(splitsPair ? maxUnits - 1 : maxUnits);
}

QString TextMessageUtil::convertiblePrefix(const QString& text)
{
    if (text.size() <= kMaxConvertedUnits)
        return text;
    // Searches backwards from the last unit within the limit; a line end found at index 0 gives an
    // empty prefix.
    const qsizetype lineEnd = text.lastIndexOf(QLatin1Char('\n'), kMaxConvertedUnits - 1);
    if (lineEnd >= 0)
        return text.left(lineEnd);
    return leftWithoutSplitPair(text, kMaxConvertedUnits);
}

QString TextMessageUtil::plainTextBody(const TextMessage& message) const
{
    const TextMarkupType markupType = message.textMarkupType();
    const bool isHtml = markupType == TextMarkupType::TextHtml;
    const bool isMarkdown = markupType == TextMarkupType::TextMarkdown;
    QString body = message.text();
    if (isHtml || isMarkdown) {
        const QString input = convertiblePrefix(message.text());
        if (const ConversionObserver& observer = conversionObserver())
            observer(input);
        body = StringUtil::htmlToPlainText(isMarkdown ? Markdown2Html::convert(input) : input);
        // Every tag leaves a blank, so a text of tags alone converts to blanks.
        if (body.trimmed().isEmpty())
            body = message.text();
    }
    return convertUserTagsToUserNames(leftWithoutSplitPair(body, kMaxPlainBodyUnits), nullptr, nullptr);
}

TextMessageUtil::ConversionObserver TextMessageUtil::setConversionObserver(ConversionObserver observer)
{
    return std::exchange(conversionObserver(), std::move(observer));
}
