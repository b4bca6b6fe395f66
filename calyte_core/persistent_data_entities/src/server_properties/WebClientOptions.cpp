/*
 * Turns the two switches into a positional list of Bools and back, and supplies the value with
 * both on. The null record travels as empty bytes in both directions, so it stays distinct from a
 * record with both switches off.
 */
#include "WebClientOptions.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

WebClientOptions::WebClientOptions(bool isWebApiEnabled, bool isWebClientEnabled)
    : m_isNull(false)
    , m_isWebApiEnabled(isWebApiEnabled)
    , m_isWebClientEnabled(isWebClientEnabled)
{
}

const WebClientOptions& WebClientOptions::defaultValue()
{
    // Built on the first call and shared by all later ones, so the returned reference outlives the
    // call.
    static const WebClientOptions options(true, true);
    return options;
}

QByteArray WebClientOptions::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    ArgList args;
    args.appendBool(m_isWebApiEnabled);
    args.appendBool(m_isWebClientEnabled);
    return args.data();
}

WebClientOptions WebClientOptions::fromByteArray(const QByteArray& data)
{
    if (data.isEmpty())
        return WebClientOptions();
    ArgReader reader(data);
    // The reader hands out items in sequence, so these reads must keep the order in which
    // toByteArray() appends.
    const bool isWebApiEnabled = reader.nextBool();
    const bool isWebClientEnabled = reader.nextBool();
    // One check after both reads covers a failure in either.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return WebClientOptions();
    }
    return WebClientOptions(isWebApiEnabled, isWebClientEnabled);
}

QString WebClientOptions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_isWebApiEnabled"), m_isWebApiEnabled);
    helper.append(QStringLiteral("m_isWebClientEnabled"), m_isWebClientEnabled);
    return helper.toString();
}
