set(timers_CORE_SOURCES
  ReceiverTimer.h
  TimerList.h TimerList.cpp
  TimerAnswer.h TimerAnswer.cpp
  TimerRequests.h TimerRequests.cpp
)
set(timers_GUI_SOURCES
  TimerModel.h TimerModel.cpp
  TimerDialog.h TimerDialog.cpp
  TimersTab.h TimersTab.cpp
  Form1_ReceiverTimers.cpp
)
