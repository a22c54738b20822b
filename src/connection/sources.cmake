set(connection_CORE_SOURCES
  ConnectionSettings.h ConnectionSettings.cpp
)
set(connection_GUI_SOURCES
  ConnectionTab.h ConnectionTab.cpp
  Form1_Connection.cpp
)
