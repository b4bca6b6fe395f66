#include "PermissionOutcome.h"

#include "EngineError.h"
#include "ToStringHelper.h"

#include <QRegularExpression>

bool PermissionOutcome::isNotFoundText(const QString& text, QString* clientText)
{
    struct Form
    {
        QString (*engineText)(qint64 id);
        const char* clientText;
    };
    static const Form Forms[] = {
        {EngineError::msgRoomNotFoundByRoomId, "No room with id %1."},
        {EngineError::msgTextMessageNotFoundByTextMessageId, "No message with id %1."},
        {EngineError::msgAttachmentNotFoundByAttachmentId, "No attachment with id %1."},
        {EngineError::msgUserNotFoundByUserId, "No user with id %1."},
    };
    // The text is matched whole, rebuilt from the one number it holds.
    static const QRegularExpression Number(QStringLiteral("-?\\d+"));
    auto it = Number.globalMatch(text);
    if (!it.hasNext())
        return false;
    const qint64 id = it.next().captured().toLongLong();
    if (it.hasNext())
        return false;
    for (const Form& form : Forms) {
        if (text == form.engineText(id)) {
            *clientText = QString::fromLatin1(form.clientText).arg(id);
            return true;
        }
    }
    return false;
}

QString PermissionOutcome::toString() const
{
    static const char* const KindNames[] = {"Permitted", "Forbidden", "NotFound", "Fault"};
    ToStringHelper helper(QStringLiteral("PermissionOutcome"));
    helper.append(QStringLiteral("m_kind"), KindNames[int(m_kind)]);
    helper.append(QStringLiteral("m_reason"), m_reason);
    return helper.toString();
}
