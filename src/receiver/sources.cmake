set(receiver_CORE_SOURCES
  MarkerSearch.h MarkerSearch.cpp
  PageText.h PageText.cpp
  PageElements.h PageElements.cpp
  SimpleResult.h SimpleResult.cpp
  ReceiverUrl.h ReceiverUrl.cpp
  ListEntry.h
  NoticeKinds.h
  TextColumn.h TextColumn.cpp
  CompactTextColumn.h CompactTextColumn.cpp
  E2Lists.h E2Lists.cpp
  E1Lists.h E1Lists.cpp
  ServiceInfo.h ServiceInfo.cpp
  ProgrammeInfo.h ProgrammeInfo.cpp
  PowerState.h PowerState.cpp
  BouquetCache.h BouquetCache.cpp
  TlsTrust.h TlsTrust.cpp
  HttpTransfer.h HttpTransfer.cpp
)
set(receiver_GUI_SOURCES
  Form1_ReceiverWiring.cpp
  Form1_Requests.cpp
  Form1_BouquetClicks.cpp
  Form1_BouquetsE2.cpp
  Form1_BouquetsE1.cpp
  Form1_CacheFile.cpp
  Form1_ServiceInfo.cpp
  Form1_ProgrammeInfo.cpp
  Form1_Power.cpp
  Form1_Shortcuts.cpp
  Form1_Telnet.cpp
)
