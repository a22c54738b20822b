set(settings_CORE_SOURCES
  SettingsStore.h SettingsStore.cpp
  OptionLists.h OptionLists.cpp
)
set(settings_GUI_SOURCES
  Form1_Profiles.cpp
  Form1_Transcoding.cpp
  Form1_Languages.cpp
  Form1_OptionLists.cpp
)
