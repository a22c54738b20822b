set(guide_CORE_SOURCES
  EventList.h EventList.cpp
)
set(guide_GUI_SOURCES
  ProgrammeGuide.h ProgrammeGuide.cpp
  GuideModel.h GuideModel.cpp
  Form1_Guide.cpp
)
