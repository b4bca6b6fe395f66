#pragma once

#include <QObject>
#include <QPointer>

namespace initial_data_filler_impl {

class TestDataFillerContext;
class TestDataPopulator;

// Runs the populators one after another: users, private rooms, public rooms, text messages,
// attachments; each starts inside the done() of the one before. Owns the context, and goes with
// it after "*** DONE ***", or with the running populator when the server goes first.
class InitialTestDataFiller : public QObject
{
    Q_OBJECT

public:
    explicit InitialTestDataFiller(TestDataFillerContext* context);
    ~InitialTestDataFiller() override;

    void startAndDeleteLaterWhenDone();

private:
    void onUserPopulatorDone();
    void onPrivateRoomPopulatorDone();
    void onPublicRoomPopulatorDone();
    void onTextMessagePopulatorDone();
    void onAttachmentPopulatorDone();

    template <typename Populator>
    void startPopulator(void (InitialTestDataFiller::*onDone)());

    TestDataFillerContext* m_context;
    QPointer<TestDataPopulator> m_populator;
};

}  // namespace initial_data_filler_impl
