#pragma once

#include "FlatSet.h"
#include "TestDataPopulator.h"

#include <QStringList>

namespace initial_data_filler_impl {

// Public rooms named from the lines of the configured name files, with random members whose
// flags are tuned at random.
class PublicRoomPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit PublicRoomPopulator(TestDataFillerContext* context);

    // The non-empty lines of a UTF-8 file; lines of blanks are kept as they are.
    static QStringList readTextLines(const QString& filePath);
    // The names of the "*.txt" files (any case) under the directories, repeated as needed for
    // the total (all of them for a negative total), shuffled. Without any name while rooms are
    // wanted: no name and a critical line.
    static QStringList createPublicRoomNames(const QStringList& directories, qint32 total);

private:
    void prepare() override;
    bool createNextEntity() override;
    void createPublicRoom(const QString& name);
    FlatSet<qint64> selectRandomUsers() const;

    QStringList m_publicRoomNames;
};

}  // namespace initial_data_filler_impl
