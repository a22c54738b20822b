set(recordings_CORE_SOURCES
  MovieList.h MovieList.cpp
  CopyTarget.h CopyTarget.cpp
  RecordingCopy.h RecordingCopy.cpp
)
set(recordings_GUI_SOURCES
  RecordingsModel.h RecordingsModel.cpp
  RecordingsTab.h RecordingsTab.cpp
  Form1_Recordings.cpp
)
