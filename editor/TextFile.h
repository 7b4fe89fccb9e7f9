// Reading a document file into the text control and writing it back.
#pragma once

#include "editor/EditorControl.h"

enum class LoadOutcome {
    Loaded,
    NotOpened,  // the file could not be opened; the control kept its text
    Refused,    // the file was opened but not taken; the control holds what was appended, if anything
    Empty,      // the file holds nothing; the control was cleared
};

// Reads single-byte text in code page 0, or UTF-16LE after FF FE. True when the whole file was read.
bool LoadTextFile(EditorControl& control, LPCWSTR path);
LoadOutcome LoadTextFileWithOutcome(EditorControl& control, LPCWSTR path);

// Writes every line in code page 0 followed by CR LF. The file is replaced only when everything was
// written; on any failure it stays as it was and the last error says why. `flags` are the
// replacement file's (REPLACEMENT_NEW_ONLY, REPLACEMENT_KEEP_BACKUP).
bool SaveTextFile(EditorControl& control, LPCWSTR path, DWORD flags = 0);
