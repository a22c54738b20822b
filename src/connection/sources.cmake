set(connection_CORE_SOURCES
  ConnectionSettings.h ConnectionSettings.cpp
  StreamPage.h StreamPage.cpp
  StreamLoginCheck.h StreamLoginCheck.cpp
)
set(connection_GUI_SOURCES
  ConnectionTab.h ConnectionTab.cpp
  Form1_Connection.cpp
  Form1_StreamAddress.cpp
)
