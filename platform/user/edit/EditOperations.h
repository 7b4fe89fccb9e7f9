// What the edit control does, apart from how it was asked: the messages, the keyboard and the stylus
// all change the text and the selection through these.
#pragma once

#include <cstddef>
#include <string>

#include "platform/user/edit/EditState.h"

namespace device {

enum class Extend { No, Yes };  // keep the anchor where it is (Shift is down)

// Moves the selection (both ends clamped to the text) and repaints the lines whose marking changed.
void SetSelection(EditState& state, std::size_t anchor, std::size_t caret);
// Moves the caret, taking the anchor along unless extending; keeps the caret in view.
void MoveCaret(EditState& state, std::size_t caret, Extend extend);

// The one way the control replaces its selection: honours the limit (what does not fit is dropped
// and the parent told), leaves the caret after the insertion and keeps it in view. False when
// nothing could be changed (limit reached, out of memory).
bool ReplaceSelection(EditState& state, const char16_t* units, std::size_t count, Undoable undoable);
bool SetWholeText(EditState& state, const char16_t* units, std::size_t count);

bool UndoStep(EditState& state);
bool RedoStep(EditState& state);

void CopySelection(const EditState& state);
void CutSelection(EditState& state);
void PasteClipboard(EditState& state);
void ClearSelection(EditState& state);

bool IsReadOnly(const EditState& state);
// The position one unit before or after pos; a CR LF counts as one step.
std::size_t StepBack(const EditState& state, std::size_t pos);
std::size_t StepForward(const EditState& state, std::size_t pos);
std::size_t WordBack(const EditState& state, std::size_t pos);
std::size_t WordForward(const EditState& state, std::size_t pos);
// The word (or run of spaces, or of other marks) around pos.
TextRange WordAround(const EditState& state, std::size_t pos);

void Notify(const EditState& state, WORD code);

}  // namespace device
