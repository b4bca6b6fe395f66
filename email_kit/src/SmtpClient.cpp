/*
 * Creates SMTP clients through one process-wide factory slot: a set factory decides what callers
 * get, an empty one leads to SmtpClientImpl.
 */
#include "SmtpClient.h"

#include "SmtpClientImpl.h"

#include <utility>

namespace {

// The local static is built on first use, so calls during static initialization find it ready.
SmtpClient::InstanceFactory& instanceFactory()
{
    static SmtpClient::InstanceFactory factory;
    return factory;
}

}  // namespace

SmtpClient::SmtpClient(QObject* parent)
    : QObject(parent)
{
}

SmtpClient::~SmtpClient() = default;

SmtpClient* SmtpClient::createInstance(const SmtpClientConfig& config, const QString& smtpClientIdentifier,
                                       QObject* parent)
{
    if (const InstanceFactory& factory = instanceFactory())
        return factory(config, smtpClientIdentifier, parent);
    return new email_kit_impl::SmtpClientImpl(config, smtpClientIdentifier, parent);
}

SmtpClient::InstanceFactory SmtpClient::setInstanceFactory(InstanceFactory factory)
{
    // Hands back the replaced factory so the caller can restore it later.
    return std::exchange(instanceFactory(), std::move(factory));
}
