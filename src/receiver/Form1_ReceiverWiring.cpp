// NOT BUILT YET: placeholders so that the window links while the receiver routines are written.
#include "app/Form1.h"

void Form1::createReceiverControls() {}
void Form1::Command2_Click() {}
void Form1::List2_Click() {}
void Form1::Fill_Bouquet_E2() {}
void Form1::Click_List_E2() {}
void Form1::Fill_Bouquet_E1() {}
void Form1::Click_List_E1() {}
void Form1::Write_To_File() {}
void Form1::Read_From_File() {}
void Form1::Get_Pid_E2() {}
void Form1::Get_PID() {}
void Form1::Update_EPGInfo_E1() {}
void Form1::Update_EPGInfo_E2() {}
void Form1::Command5_Click() {}
void Form1::Command6_Click() {}
void Form1::Command7_Click() {}
void Form1::Command8_Click() {}
void Form1::Command9_Click() {}
void Form1::Command11_Click() {}
void Form1::Kill_Streamts() {}
void Form1::Winsock1_DataArrival(qint64) {}
