set(platform_CORE_SOURCES
  Locations.h Locations.cpp
  VlcLocator.h VlcLocator.cpp
  PlayerProcess.h PlayerProcess.cpp Pidfd.h
  PlaylistFiles.h PlaylistFiles.cpp
  MemoryRelease.h MemoryRelease.cpp
)
set(platform_GUI_SOURCES
  Platform.h
  DesktopPlatform.h DesktopPlatform.cpp
  KeychainSecretStore.h KeychainSecretStore.cpp
  SessionBus.h SessionBus.cpp
)
