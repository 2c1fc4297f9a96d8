// Hooks for scripts/killtest, off unless its environment variables are set:
//   BR_KILLTEST_TRACE=FILE   every store write is logged to FILE: "W n key kind value" before its
//                            commit and "A n" once committed (key and value in hex)
//   BR_KILLTEST_KILL_AT=N    the process kills itself at write N (counted from 1) ...
//   BR_KILLTEST_KILL_WHEN=before|after   ... before its commit, or after its "A" line (default)
#pragma once

namespace eng {
class Store;
}

namespace eng::platform {

// Installs the hooks on s when the variables ask for them.
void InstallKillTestHooks(Store& s);

}  // namespace eng::platform
