/*
 * Chains the populators through their done signals, holding one current populator at a time. The
 * order follows the data: both room populators read the users, and the attachment populator reads
 * the rooms and their messages.
 */
#include "InitialTestDataFiller.h"

#include "AttachmentPopulator.h"
#include "CalyteServer.h"
#include "PrivateRoomPopulator.h"
#include "PublicRoomPopulator.h"
#include "TestDataFillerContext.h"
#include "TextMessagePopulator.h"
#include "UserPopulator.h"

#include <QDebug>

namespace initial_data_filler_impl {

InitialTestDataFiller::InitialTestDataFiller(TestDataFillerContext* context)
    : m_context(context)
{
    // A server stopped in the middle of the fill takes the fill with it, before its engine goes.
    connect(context->server(), &QObject::destroyed, this, [this] { delete this; });
}

InitialTestDataFiller::~InitialTestDataFiller()
{
    // The populator works through the context, so it has to go first. The QPointer is null if the
    // populator has already been deleted, which makes this delete harmless.
    delete m_populator.data();
    delete m_context;
}

template <typename Populator>
void InitialTestDataFiller::startPopulator(void (InitialTestDataFiller::*onDone)())
{
    auto* populator = new Populator(m_context);
    m_populator = populator;
    // Connected before the start, so that a populator finishing early cannot emit done() unheard.
    connect(populator, &TestDataPopulator::done, this, onDone);
    populator->startAndDeleteLaterWhenDone();
}

void InitialTestDataFiller::startAndDeleteLaterWhenDone()
{
    startPopulator<UserPopulator>(&InitialTestDataFiller::onUserPopulatorDone);
}

void InitialTestDataFiller::onUserPopulatorDone()
{
    startPopulator<PrivateRoomPopulator>(&InitialTestDataFiller::onPrivateRoomPopulatorDone);
}

void InitialTestDataFiller::onPrivateRoomPopulatorDone()
{
    startPopulator<PublicRoomPopulator>(&InitialTestDataFiller::onPublicRoomPopulatorDone);
}

void InitialTestDataFiller::onPublicRoomPopulatorDone()
{
    startPopulator<TextMessagePopulator>(&InitialTestDataFiller::onTextMessagePopulatorDone);
}

void InitialTestDataFiller::onTextMessagePopulatorDone()
{
    startPopulator<AttachmentPopulator>(&InitialTestDataFiller::onAttachmentPopulatorDone);
}

void InitialTestDataFiller::onAttachmentPopulatorDone()
{
    qDebug() << "*** DONE ***";
    // This slot runs inside the populator's done(), and the destructor deletes that populator;
    // deferring the deletion lets the signal return first.
    deleteLater();
}

}  // namespace initial_data_filler_impl
