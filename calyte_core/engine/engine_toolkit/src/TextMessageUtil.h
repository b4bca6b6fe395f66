#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

class Engine;
class TextMessage;

// Renders message texts for places that show them outside a client (pushes, the Web API).
class TextMessageUtil
{
public:
    explicit TextMessageUtil(Engine* engine);

    // Replaces each user tag ("@user#" and a decimal id after an odd run of "@"; "@@" is an
    // escaped "@") by the tagged user's name, or by "unknown" and the id when there is no such
    // user, and unescapes "@@" in the rest. positions receives where each name starts in the
    // result (UTF-16 units), userIds the tagged existing users, ascending without duplicates;
    // both may be null.
    QString convertUserTagsToUserNames(const QString& text, QList<int>* positions, QList<qint64>* userIds) const;

    // Most UTF-16 units of a message's start that its HTML or Markdown conversion reads: the
    // Markdown renderer takes time quadratic in its input, and the body keeps far fewer.
    static constexpr int kMaxConvertedUnits = 16384;
    // Most UTF-16 units of a body before its user tags become names.
    static constexpr int kMaxPlainBodyUnits = 256;

    // The message as the plain text of a notification (a push, the Web API's push payload): HTML
    // and Markdown of its start reduced to text (the raw text when that leaves only blanks), cut to
    // kMaxPlainBodyUnits without splitting a surrogate pair, then its user tags turned into names.
    QString plainTextBody(const TextMessage& message) const;

    // The start of a text that the conversion reads: all of it up to kMaxConvertedUnits, else
    // what comes before the last line end within them, else kMaxConvertedUnits units, one fewer
    // when a surrogate pair would be split.
    static QString convertiblePrefix(const QString& text);
    // The text's first units up to the limit, one fewer when a surrogate pair would be split.
    static QString leftWithoutSplitPair(const QString& text, int maxUnits);

    using ConversionObserver = std::function<void(const QString& markupInput)>;
    // A test hook that sees every input of the HTML or Markdown conversion; returns the one before.
    static ConversionObserver setConversionObserver(ConversionObserver observer);

private:
    Engine* m_engine;
};
