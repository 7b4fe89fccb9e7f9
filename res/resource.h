// Identifiers of the program's resources, commands and dialog controls. Read by the C++ program and
// by the resource compiler alike, so it holds nothing but #define lines.
#pragma once

// Strings.
#define IDS_APP_TITLE 1
#define IDS_APP_CLASS 3
#define IDS_MENU_TOOLS 104
#define IDS_LOAD_FAILED 105
#define IDS_SAVE_FAILED 106
#define IDS_OPEN_FILTER 107
#define IDS_DEFAULT_EXTENSION 108
#define IDS_SAVE_AS_TITLE 109
#define IDS_OPEN_TITLE 111
#define IDS_HTML_TEMPLATE 112
#define IDS_PREVIEW_TOOLTIP 113
#define IDS_SAVE_FILTER 114
#define IDS_TABLE_TOO_LARGE 115
#define IDS_MENU_INSERT 40018
#define IDS_MENU_FORMAT 40029
#define IDS_MENU_DOC 40039
// The preview button's caption id; the string table deliberately has no such entry.
#define IDS_PREVIEW_CAPTION 40044

// Icons, bitmaps, menus, accelerators and the menu bar.
#define IDI_QUILTPAGE 1
#define IDR_ACCELERATORS 3
#define IDR_MAIN_MENU 102
#define IDR_MENU_BAR 102
#define IDB_PREVIEW_BUTTON 104

// Dialogs.
#define IDD_ABOUT 103
#define IDD_TABLE 107
#define IDD_FONT 108
#define IDD_LINK 109

// Commands.
#define ID_QUIT 1001
#define ID_MENU_TOOLS 40001
#define ID_ABOUT 40003
#define ID_MENU_INSERT 40004
#define ID_HEADING_1 40006
#define ID_HEADING_2 40007
#define ID_HEADING_3 40008
#define ID_HEADING_4 40009
#define ID_HEADING_5 40010
#define ID_HEADING_6 40011
#define ID_BOLD 40012
#define ID_ITALIC 40013
#define ID_PARAGRAPH 40014
#define ID_LINE_BREAK 40015
#define ID_ANCHOR 40016
#define ID_MENU_FORMAT 40017
#define ID_UNDERLINE 40019
#define ID_IMAGE 40021
#define ID_HORIZONTAL_RULE 40022
#define ID_NON_BREAKING_SPACE 40023
#define ID_COMMENT 40024
#define ID_PREFORMAT 40025
#define ID_CODE 40026
#define ID_UNORDERED_LIST 40027
#define ID_ORDERED_LIST 40028
#define ID_TABLE 40030
#define ID_SPAN 40031
#define ID_DIVISION 40032
#define ID_NEW_FILE 40033
#define ID_OPEN_FILE 40034
#define ID_SAVE_AS 40035
#define ID_SET_FONT 40037
#define ID_MENU_DOC 40038
#define ID_HTML_TEMPLATE 40040
#define ID_LINK_STATEMENT 40041
#define ID_PREVIEW 40045
#define ID_SAVE 40046

// About box.
#define IDC_ABOUT_NAME 1019

// Table dialog.
#define IDC_TABLE_COLUMNS 1001
#define IDC_TABLE_COLUMNS_SPIN 1002
#define IDC_TABLE_ROWS 1003
#define IDC_TABLE_ROWS_SPIN 1004
#define IDC_TABLE_SPACING 1005
#define IDC_TABLE_BORDER_SPIN 1006
#define IDC_TABLE_PADDING 1009
#define IDC_TABLE_PADDING_SPIN 1010
#define IDC_TABLE_BORDER 1011
#define IDC_TABLE_SPACING_SPIN 1012

// Font dialog.
#define IDC_FONT_FACE 1013
#define IDC_FONT_SIZE 1014
#define IDC_FONT_BOLD 1015

// Link statement dialog.
#define IDC_LINK_REL 1016
#define IDC_LINK_HREF 1017
#define IDC_LINK_TYPE 1018
#define IDC_LINK_TITLE 1019
#define IDC_LINK_ID 1020
#define IDC_LINK_SRC 1021
#define IDC_LINK_DISABLED 1022
