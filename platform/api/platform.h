// Everything the program may use of the device.
#pragma once

#include "platform/api/types.h"
#include "platform/api/messages.h"
#include "platform/api/kernel.h"
#include "platform/api/resources.h"
#include "platform/api/user.h"
#include "platform/api/menus.h"
#include "platform/api/gdi.h"
#include "platform/api/shell.h"
#include "platform/api/comctl.h"
#include "platform/api/commdlg.h"
#include "platform/api/dialogs.h"
#include "platform/api/entry.h"
