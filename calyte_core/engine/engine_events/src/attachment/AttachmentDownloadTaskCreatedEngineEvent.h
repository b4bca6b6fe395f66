#pragma once

// Declared with the other events of its kind.
#include "AttachmentDownloadTaskEngineEvents.h"
