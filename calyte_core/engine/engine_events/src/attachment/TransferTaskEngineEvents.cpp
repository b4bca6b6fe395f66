#include "TransferTaskEngineEvents.h"

#include "ToStringHelper.h"

QString transferTaskEventText(const EngineEventType& type, const QList<QPair<QString, QString>>& items)
{
    // The class part as Q_FUNC_INFO gives it in the virtual toString() of a plain event class.
    ToStringHelper helper(QStringLiteral("virtual QString ") + type.name());
    for (const auto& item : items)
        helper.append(item.first, item.second);
    return helper.toString();
}
