/*
 * Copies the transcoding and caching controls into Form1's string fields, logging each one. It
 * then builds the transcode and record option strings from those fields and maps the four audio
 * language names to codes. It must run before a player start reads these fields, and after
 * Channel_Name is set, because the record option embeds the channel name.
 */
#include "app/Form1.h"

#include "player/OutputChain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void Form1::Set_My_Settings()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Set Parameter settings: "));
    Output_Method = Combo9->currentText();
    Debug_log(QStringLiteral("Set Output methode: ") + Output_Method);
    Output_IP = Text6->text();
    Debug_log(QStringLiteral("Set Output IP: ") + Output_IP);
    Output_Port = Text7->text();
    Debug_log(QStringLiteral("Set Output Port: ") + Output_Port);
    Encapsulation = Combo2->currentText();
    Debug_log(QStringLiteral("Set Encapsulation: ") + Encapsulation);
    Video_Codec = Combo3->currentText();
    Debug_log(QStringLiteral("Set Output Video Codec: ") + Video_Codec);
    Video_Bitrate = Combo4->currentText();
    Debug_log(QStringLiteral("Set Output Video Bitrate: ") + Video_Bitrate);
    Video_Scale = Combo5->currentText();
    Debug_log(QStringLiteral("Set Output Video Scale: ") + Video_Scale);
    Audio_Codec = Combo6->currentText();
    Debug_log(QStringLiteral("Set Output Audio Codec: ") + Audio_Codec);
    Audio_Bitrate = Combo7->currentText();
    Debug_log(QStringLiteral("Set Output Audio Bitrate: ") + Audio_Bitrate);
    Audio_Channels = Combo8->currentText();
    Debug_log(QStringLiteral("Set Output Audio Channels: ") + Audio_Channels);
    Caching_Value = Text9->text();
    Debug_log(QStringLiteral("Caching set to (ms): ") + Caching_Value);

    Transcode_Sout = transcodeSout({Output_Method, Output_IP, Output_Port, Encapsulation, Video_Codec,
                                    Video_Bitrate, Video_Scale, Audio_Codec, Audio_Bitrate,
                                    Audio_Channels, Check2->isChecked()});
    // The file name's timestamp is the time of this call, not of the player's start.
    Record_Sout = recordSout(Label27->text(), Channel_Name, m_platform.now());

    // A name outside the list leaves the code as it was, so an unknown language keeps the code it
    // had before.
    Audio_Code1 = languageCode(Audio_Language1, Audio_Code1);
    Debug_log(QStringLiteral("First Audio Language set to: ") + Audio_Code1);
    Audio_Code2 = languageCode(Audio_Language2, Audio_Code2);
    Debug_log(QStringLiteral("Secound Audio Language set to: ") + Audio_Code2);
    Audio_Code3 = languageCode(Audio_Language3, Audio_Code3);
    Debug_log(QStringLiteral("Third Audio Language set to: ") + Audio_Code3);
    Audio_Code4 = languageCode(Audio_Language4, Audio_Code4);
    Debug_log(QStringLiteral("Forth Audio Language set to: ") + Audio_Code4);
    Debug_log(QStringLiteral("End of Set Parameter settings..!"));
    Debug_log(QStringLiteral("****"));
}
