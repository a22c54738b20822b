set(search_CORE_SOURCES
  SearchText.h SearchText.cpp
  AllChannels.h AllChannels.cpp
  AllChannelsLoader.h AllChannelsLoader.cpp
)
set(search_GUI_SOURCES
  ChannelSearchField.h ChannelSearchField.cpp
  AllChannelsPanel.h AllChannelsPanel.cpp
  AllChannelsSaver.h AllChannelsSaver.cpp
  Form1_AllChannels.cpp
)
