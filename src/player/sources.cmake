set(player_CORE_SOURCES
  OutputChain.h OutputChain.cpp
  PlayerCommandLine.h PlayerCommandLine.cpp
)
set(player_GUI_SOURCES
  Form1_OutputChain.cpp
  Form1_PlayerWiring.cpp
  Form1PlayerInputs.h
  Form1_PlayerLaunch.cpp
  Form1_Streaming.cpp
  Form1_Recording.cpp
  Form1_ChannelClick.cpp
)
