// Resource ids shared by the resource script and the code that loads the resources.
#pragma once

#define IDI_TESSARO 1
#define IDR_SKIN_FILE 101
#define IDR_SKIN_LIBRARY 102
#define IDR_DATABASE_TEMPLATE 103
#define IDR_UPDATE_SOUND 104
#define IDB_ACROSS_PICTURE 201
#define IDB_DOWN_PICTURE 202
#define IDB_ABOUT_BANNER 203
