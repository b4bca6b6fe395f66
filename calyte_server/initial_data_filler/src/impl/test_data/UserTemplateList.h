#pragma once

#include "UserTemplate.h"

#include <QList>
#include <QStringList>

namespace initial_data_filler_impl {

// The templates of the picture files ("*.jpg", any case) under some directories. A file
// "Red_Fox.jpg" gives the user name "red" and the display name "Red Fox".
class UserTemplateList : public QList<UserTemplate>
{
public:
    // Replaces the contents by the templates of the directories' files, in listing order.
    void load(const QStringList& directories);
    // Fisher-Yates, driven by the minimal-standard generator (48271, modulus 2^31 - 1) seeded
    // with the low 32 bits of the seed value; shuffle() seeds with the current time.
    void shuffle();
    void shuffle(qint64 seedValue);
};

}  // namespace initial_data_filler_impl
