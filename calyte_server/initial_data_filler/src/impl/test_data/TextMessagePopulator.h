#pragma once

#include "FlatSet.h"
#include "RoomIdRandomizer.h"
#include "TestDataPopulator.h"
#include "TextSource.h"
#include "TopLevelTextMessageIds.h"

#include <memory>

class TextMessage;

namespace initial_data_filler_impl {

// Plain-text messages spread over the year before the fill, mostly in a few rooms, with
// comments, issues and the members' read marks.
class TextMessagePopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    static constexpr qint64 YearMs = 31536000000LL;
    static constexpr qint64 MaxEditDelayMs = 604800000LL;
    static constexpr qint64 ReadWindowMs = 3600000LL;

    // Takes the rooms that exist now.
    explicit TextMessagePopulator(TestDataFillerContext* context);
    ~TextMessagePopulator() override;

private:
    void prepare() override;
    bool createNextEntity() override;
    void createTextMessage(const QString& text);
    void turnIntoIssue(TextMessage* textMessage) const;
    qint64 randomUserIdInRoom(qint64 roomId) const;
    // count uniform in [min, max], then that many distinct members (all, if fewer), ascending.
    FlatSet<qint64> randomUserIdsInRoom(qint64 roomId, qint64 min, qint64 max) const;

    std::unique_ptr<TextSource> m_textSource;
    qint32 m_counter = 0;
    TopLevelTextMessageIds m_topLevelTextMessageIds;
    RoomIdRandomizer m_roomIdRandomizer;
};

}  // namespace initial_data_filler_impl
