/*
 * Decides which push sender createImpl hands out: the product of a factory set at run time, or the
 * real implementation while none is set.
 */
#include "PushNotificationSender.h"

#include "PushNotificationSenderImpl.h"

#include <utility>

namespace {

PushNotificationSender::InstanceFactory& instanceFactory()
{
    // Built on first use, so it exists even if another static initialiser sets a factory.
    static PushNotificationSender::InstanceFactory factory;
    return factory;
}

}  // namespace

PushNotificationSender::PushNotificationSender(QObject* parent)
    : QObject(parent)
{
}

PushNotificationSender* PushNotificationSender::createImpl(Engine* engine, QObject* parent)
{
    if (const InstanceFactory& factory = instanceFactory())
        return factory(engine, parent);
    return new push_notification_sender_impl::PushNotificationSenderImpl(engine, parent);
}

PushNotificationSender::InstanceFactory PushNotificationSender::setInstanceFactory(InstanceFactory factory)
{
    // An empty factory moved in here makes the check in createImpl fail again.
    return std::exchange(instanceFactory(), std::move(factory));
}
