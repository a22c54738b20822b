set(receiver_CORE_SOURCES
)
set(receiver_GUI_SOURCES
  Form1_ReceiverWiring.cpp
)
