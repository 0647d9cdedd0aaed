#pragma once
#include "core/blob_store.h"
#include "core/command_channel.h"
#include "core/exit_guard.h"

namespace pryn::host {

// Fills the channel with every host command (see command_table.cpp).
void registerCommands(CommandChannel& channel, ExitGuard& exitGuard, BlobStore& blobs);

}  // namespace pryn::host
