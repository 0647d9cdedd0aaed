#pragma once
// The account's rows of the command table. The account client lives here, in
// the host: the refresh token, the vault key and the passphrase never reach
// the page, which gets the client's state as the `account-state` event and the
// values a sync brought as `account-applied`.
//
// Under automation, PRYN_TEST_ACCOUNT_ORIGIN may point the client at a
// loopback http stand-in of the service, and the browser is not opened: the
// addresses it would get are kept for automation_opened_urls, and the test
// plays the browser.
#include <vector>

#include "core/command_table.h"

namespace pryn::host {

std::vector<CommandRow> accountCommands(bool automation, EventSink events, MainLoopPost post);

}  // namespace pryn::host
