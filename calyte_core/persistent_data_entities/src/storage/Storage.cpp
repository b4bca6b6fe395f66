/*
 * Supplies do-nothing defaults for the cache and operation hooks, so a subclass overrides only
 * those it needs.
 */
#include "Storage.h"

Storage::Storage(QObject* parent)
    : QObject(parent)
{
}

Storage::~Storage() = default;

void Storage::clearCache() {}

void Storage::saveCache() {}

void Storage::beginOperation() {}

void Storage::endOperation() {}

void Storage::undoOperation() {}
