#include "platform/commdlg/FileNameRules.h"

namespace device {

std::u16string JoinFolderAndName(const std::u16string& folder, const std::u16string& name) {
    if (folder.empty()) return name;
    return folder.back() == u'\\' ? folder + name : folder + u'\\' + name;
}

std::u16string ResolveTypedName(const std::u16string& folder, const std::u16string& typed) {
    const std::size_t first = typed.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    const std::size_t last = typed.find_last_not_of(u' ');
    const std::u16string name = typed.substr(first, last - first + 1);
    return name.front() == u'\\' ? name : JoinFolderAndName(folder, name);
}

std::u16string FolderOfPath(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'\\');
    if (slash == std::u16string::npos) return {};
    return slash == 0 ? std::u16string(u"\\") : path.substr(0, slash);
}

std::size_t NameOffset(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string::npos ? 0 : slash + 1;
}

std::size_t ExtensionOffset(const std::u16string& path) {
    const std::size_t dot = path.rfind(u'.');
    return dot == std::u16string::npos || dot < NameOffset(path) ? 0 : dot + 1;
}

std::u16string WithDefaultExtension(const std::u16string& path, const std::u16string& extension) {
    if (extension.empty() || ExtensionOffset(path) != 0 || NameOffset(path) >= path.size()) return path;
    std::u16string ext = extension;
    if (ext.front() == u'.') ext.erase(0, 1);
    return ext.empty() ? path : path + u'.' + ext;
}

}  // namespace device
