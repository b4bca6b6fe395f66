#pragma once

// Every message class, for the dispatch that the type list expands (decoding, copies, error
// responses). A class whose line in NetworkMessageTypeList.h reads Built has its header here.

#include "DataSyncRequiredEvent.h"
#include "ServerErrorEvent.h"
#include "TypingStateBroadcast.h"
#include "UdpCryptKeyChangedEvent.h"
