#pragma once
// The numbers of the program's windows, icon and controls, shared by the
// resource script and the code that drives the windows. No control takes 1
// or 2 (IDOK, IDCANCEL): the dialog manager sends those for Enter in an edit
// box and for Escape, and neither may answer a dialog.

#define IDI_PROGRAM 1

#define IDD_MAIN 100
#define IDD_SETOUTPUT 101
#define IDD_PASSWORD 102
#define IDD_OVERWRITE 103

// The main window.
#define IDC_LBLFILENAME 1001
#define IDC_LBLPERCENT 1002
#define IDC_PBTOTAL 1003
#define IDC_GROUPBOX1 1004
#define IDC_LBLTOTALSIZE_TIP 1005
#define IDC_LBLTOTALSIZE 1006
#define IDC_LBLTIME_USED_TIP 1007
#define IDC_LBLTIME_USED 1008
#define IDC_LBLSPEED_TIP 1009
#define IDC_LBLSPEED 1010
#define IDC_LBLTIME_LEFT_TIP 1011
#define IDC_LBLTIME_LEFT 1012
#define IDC_BTNHIDE 1013
#define IDC_BTNPAUSE 1014
#define IDC_BTNCANCEL 1015

// The source and output dialog.
#define IDC_LABEL2 1101
#define IDC_EDEXEFILE 1102
#define IDC_BUTTON1 1103
#define IDC_LABEL1 1104
#define IDC_EDOUTPUT 1105
#define IDC_BTNBROWSER 1106
#define IDC_BTNOK 1107
#define IDC_SETOUTPUT_CANCEL 1108

// The password dialog.
#define IDC_LBLPASSWORD 1201
#define IDC_EDPASSWORD 1202
#define IDC_CHKDISPLAYPASSWORD 1203
#define IDC_PASSWORD_OK 1204
#define IDC_PASSWORD_CANCEL 1205

// The overwrite dialog.
#define IDC_OVERWRITE_GROUP 1301
#define IDC_OVERWRITE_LABEL1 1302
#define IDC_LBLFILE 1303
#define IDC_OVERWRITE_LABEL2 1304
#define IDC_IMGEXISTS 1305
#define IDC_LBLEXISTSFILE_SIZE 1306
#define IDC_LBLEXISTSFILE_TIME 1307
#define IDC_LABEL5 1308
#define IDC_IMGNEW 1309
#define IDC_LBLNEWFILE_SIZE 1310
#define IDC_LBLNEWFILE_TIME 1311
#define IDC_BTNYES 1312
#define IDC_BTNYESALL 1313
#define IDC_BTNRENAME 1314
#define IDC_BTNNO 1315
#define IDC_BTNNOALL 1316
#define IDC_OVERWRITE_CANCEL 1317
