set(guide_CORE_SOURCES
  EventList.h EventList.cpp
)
set(guide_GUI_SOURCES
  ProgrammeGuide.h ProgrammeGuide.cpp
  GuideModel.h GuideModel.cpp
  NowAndNext.h NowAndNext.cpp
  NowColumn.h NowColumn.cpp
  Form1_Guide.cpp
)
