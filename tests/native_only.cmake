# The tests that run natively only, each with the reason. The browser build's test programs run
# under node, which has no fork(), no way to start the game's executable, no GL context or
# window, and no audio device (the browser build's SDL has no threads, so no dummy device).
#
# br_native_only(PROGRAM CASES REASON): CASES is a GoogleTest pattern (Suite.Case, Suite.*,
# several joined by ':'), or * for the whole program.
function(br_native_only program cases reason)
  if(NOT reason)
    message(FATAL_ERROR "br_native_only(${program} ${cases}): say why")
  endif()
  set_property(GLOBAL APPEND PROPERTY BR_NATIVE_ONLY_PROGRAMS ${program})
  get_property(have GLOBAL PROPERTY BR_NATIVE_ONLY_${program})
  if(have)
    set(cases "${have}:${cases}")
  endif()
  set_property(GLOBAL PROPERTY BR_NATIVE_ONLY_${program} "${cases}")
endfunction()

br_native_only(test_e2e "ExecutableTest.*" "starts the game's executable and reads its output")
br_native_only(test_engine_storage
  "StoreTest.NoAcknowledgedWriteIsLostWhenTheProcessIsKilled:StoreTest.TheStoresOwnLogIsReplayed"
  "forks a child that writes the store and kills it")
br_native_only(test_engine_storage "StoreTest.AStoreInUseByAnotherProcessIsLeftAlone"
  "forks a second process that holds the store's lock")
br_native_only(test_engine_storage "StoreTest.AStoreThatCannotBeWrittenIsPlayedOnACopy"
  "forks a child that drops root to meet read-only files")
br_native_only(test_game_flow "DiamondJournalTest.CreditSurvivesAKill"
  "forks a child and kills it between a credit's steps")
br_native_only(test_game_shop "ItemShopKill.*" "forks a child and kills it during an unlock")
br_native_only(test_content "LevelDirectory.OnlyRegularFilesOfBoundedSizeAreRead"
  "makes a named pipe; node's file system makes a plain file instead")
br_native_only(test_engine_audio
  "AudioTest.DummyDeviceOpens:AudioTest.MasterVolumeScalesEveryChannel:AudioTest.MasterVolumeReachesTheChannelsWithoutAFrame"
  "plays on an open audio device")
br_native_only(test_engine_platform
  "ScreenshotTest.*:ScreenshotXvfbTest.*:WindowEventsTest.*"
  "opens a window with a GL context")
br_native_only(test_engine_platform
  "HeadlessHostTest.*:AppEventsTest.*:DataFolderTest.*"
  "runs the desktop host (the browser build has its own, tested in Chromium)")
