set(app_CORE_SOURCES
  CommandLineSwitches.h CommandLineSwitches.cpp
  DebugLog.h DebugLog.cpp
)
set(app_GUI_SOURCES
  Form1.h Form1.cpp
  Form1_Layout.cpp
  ListBox.h ListBox.cpp
  RowTable.h RowTable.cpp
  PickComboBox.h PickComboBox.cpp
  Form1_Startup.cpp
  Form1_Shell.cpp
  Form1_Timers.cpp
)
