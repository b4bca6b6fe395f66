#pragma once

#include "EntityPage.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The pages of one map, ascending by id.
class EntityPageList : public QList<EntityPage>
{
public:
    using QList<EntityPage>::QList;

    // SHA-1 over the pages' checksums in list order; both peers fold their pages the same way.
    QByteArray calculateChecksum() const;

    QString toString() const;
};
