// Hooks for scripts/killtest, off unless its environment variables are set:
//   BR_KILLTEST_TRACE=FILE   every store write is logged to FILE: "W n key kind value" before its
//                            commit, "A n" once committed and "F n" when its commit failed and it
//                            changed nothing (key and value in hex)
//   BR_KILLTEST_KILL_AT=N    the process kills itself at write N (counted from 1) ...
//   BR_KILLTEST_KILL_WHEN=before|after   ... before its commit, or after its "A" line (default)
//   BR_KILLTEST_FAIL_AT=N    from write N on, the disk is full: writes to the store's file fail
//   BR_KILLTEST_FAIL_FOR=K   ... for K writes, then space comes back (default: to the end)
#pragma once

namespace eng {
class Store;
}

namespace eng::platform {

// Before the store is opened: puts the failing-write layer under it when the variables ask.
void PrepareKillTestHooks();
// Installs the hooks on s when the variables ask for them.
void InstallKillTestHooks(Store& s);

}  // namespace eng::platform
