// Where the text of a document that could not be saved at exit is kept: one file per rescue in the
// state folder's "recovered", named after the document and the time, the newest ones kept.
#pragma once

#include "editor/EditorControl.h"

constexpr int RecoveryFilesKept = 50;

// Writes the control's text to a new recovery file and tells standard error where it is. False
// when even that could not be written.
bool KeepRecoveryCopy(EditorControl& control, LPCWSTR documentPath);

// The recovery file's name for a document path at a time: "NAME-YYYYMMDD-HHMMSS.html", NAME the
// document's file name without its extension ("Document" when it has none); `serial` above 1
// is added as "-N" for a second rescue in the same second.
void RecoveryFileName(LPCWSTR documentPath, const SYSTEMTIME& time, int serial, LPWSTR name, int capacity);
