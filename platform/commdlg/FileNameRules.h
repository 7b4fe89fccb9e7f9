// How a file dialog turns what was typed into a full path.
#pragma once

#include <string>

namespace device {

// A name that starts with '\' is a full path, one that starts with "~\" (or is "~") is taken in the
// home folder (a platform path; ignored when empty), any other in the current folder. '/' separates
// as '\' does; "." and ".." steps are resolved (never above the root) and doubled separators merged.
// Spaces around the name are dropped. Empty when nothing was typed.
std::u16string ResolveTypedName(const std::u16string& folder, const std::u16string& typed,
                                const std::u16string& home = {});

// The user's home folder as a platform path (what "~\\" stands for in a typed name).
std::u16string HomeFolderPath();

std::u16string JoinFolderAndName(const std::u16string& folder, const std::u16string& name);
// The folder part of a path ("\" for a name in the root); empty when the path has no '\'.
std::u16string FolderOfPath(const std::u16string& path);
// The offset of the name after the last '\', and of its extension after the last '.' (0: none).
std::size_t NameOffset(const std::u16string& path);
std::size_t ExtensionOffset(const std::u16string& path);

// Appends "." and the extension when the name has none; an empty extension adds nothing.
std::u16string WithDefaultExtension(const std::u16string& path, const std::u16string& extension);

}  // namespace device
