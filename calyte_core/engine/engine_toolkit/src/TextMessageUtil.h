#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class Engine;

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

private:
    Engine* m_engine;
};
