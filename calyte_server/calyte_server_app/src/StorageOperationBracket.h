#pragma once

#include <functional>

class Storage;

// Delivers one event as one storage operation. The outermost delivery on the main thread is
// bracketed with the storage's operation entry points: its writes are kept when it returns and
// taken back when a DataLayerException escapes it or a delivery nested in it. Deliveries on
// other threads are not bracketed. Every DataLayerException is logged once, at critical level,
// and the delivery answers false; other exceptions pass through, with the operation undone.
class StorageOperationBracket
{
public:
    // storage may be null (before the data stack exists): nothing is bracketed then.
    static bool deliver(Storage* storage, const std::function<bool()>& delivery);
};
