set(search_CORE_SOURCES
  SearchText.h SearchText.cpp
)
set(search_GUI_SOURCES
  ChannelSearchField.h ChannelSearchField.cpp
)
