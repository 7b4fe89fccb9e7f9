// How a file dialog turns what was typed into a full path.
#pragma once

#include <string>

namespace device {

// A name that starts with '\' is a full path; any other is taken in the current folder. Spaces
// around it are dropped. Empty when nothing was typed.
std::u16string ResolveTypedName(const std::u16string& folder, const std::u16string& typed);

std::u16string JoinFolderAndName(const std::u16string& folder, const std::u16string& name);
// The folder part of a path ("\" for a name in the root); empty when the path has no '\'.
std::u16string FolderOfPath(const std::u16string& path);
// The offset of the name after the last '\', and of its extension after the last '.' (0: none).
std::size_t NameOffset(const std::u16string& path);
std::size_t ExtensionOffset(const std::u16string& path);

// Appends "." and the extension when the name has none; an empty extension adds nothing.
std::u16string WithDefaultExtension(const std::u16string& path, const std::u16string& extension);

}  // namespace device
