/*
 * Joins, resolves and splits backslash paths as text. ResolveTypedName turns the user's input into
 * a path by choosing a base (the root, the home folder or the current folder) and then normalising
 * the result. The offset functions cut at the last separator, and WithDefaultExtension builds on
 * them.
 */
#include "platform/commdlg/FileNameRules.h"

#include <algorithm>
#include <vector>

#include "platform/kernel/files/HostPaths.h"
#include "platform/kernel/files/StateFolder.h"

namespace device {

std::u16string JoinFolderAndName(const std::u16string& folder, const std::u16string& name) {
    if (folder.empty()) return name;
    // The root already ends in a separator, so joining "\" and "a.txt" must not add a second.
    return folder.back() == u'\\' ? folder + name : folder + u'\\' + name;
}

namespace {

// A full path with its "." and ".." steps taken and empty steps dropped; a trailing separator stays
// off. Relative paths (no leading '\\') are left as they are.
std::u16string Normalised(const std::u16string& path) {
    if (path.empty() || path.front() != u'\\') return path;
    std::vector<std::u16string> steps;
    std::size_t start = 1;
    // The equal case handles a trailing separator: it yields one empty step, which is dropped, and
    // the loop then ends.
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string::npos) end = path.size();
        const std::u16string step = path.substr(start, end - start);
        if (step == u"..") {
            // A ".." at the root has no effect: "\..\a" becomes "\a".
            if (!steps.empty()) steps.pop_back();
        } else if (!step.empty() && step != u".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    std::u16string out;
    for (const std::u16string& step : steps) out += u'\\' + step;
    return out.empty() ? std::u16string(u"\\") : out;
}

}  // namespace

std::u16string ResolveTypedName(const std::u16string& folder, const std::u16string& typed, const std::u16string& home) {
    const std::size_t first = typed.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    const std::size_t last = typed.find_last_not_of(u' ');
    // Outer spaces go and inner ones stay: "  my file " becomes "my file".
    std::u16string name = typed.substr(first, last - first + 1);
    // Must precede the tests below, so that "/Docs" counts as a full path and "~/a" as one under
    // the home folder.
    std::replace(name.begin(), name.end(), u'/', u'\\');
    if (name.front() == u'\\') return Normalised(name);
    // Only "~" alone or before a separator means the home folder; "~a" is an ordinary name.
    if (!home.empty() && (name == u"~" || name.rfind(u"~\\", 0) == 0)) {
        // Two units are dropped from "~\a" but one from "~", whose empty rest leaves just the home
        // folder.
        return Normalised(JoinFolderAndName(home, name.substr(name.size() > 1 ? 2 : 1)));
    }
    return Normalised(JoinFolderAndName(folder, name));
}

std::u16string HomeFolderPath() { return PlatformPathFromHost(HomeFolder()); }

std::u16string FolderOfPath(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'\\');
    if (slash == std::u16string::npos) return {};
    // The root is its own parent, and "\a.txt" also gives "\". Text without a separator gives an
    // empty folder.
    return slash == 0 ? std::u16string(u"\\") : path.substr(0, slash);
}

std::size_t NameOffset(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string::npos ? 0 : slash + 1;
}

std::size_t ExtensionOffset(const std::u16string& path) {
    const std::size_t dot = path.rfind(u'.');
    // A dot in a folder name does not count: "\v1.2\read" gives 0. A real extension starts at 1 or
    // later, so 0 can stand for none.
    return dot == std::u16string::npos || dot < NameOffset(path) ? 0 : dot + 1;
}

std::u16string WithDefaultExtension(const std::u16string& path, const std::u16string& extension) {
    // A final dot counts as an extension: "note." gives offset 5, so it keeps its form and gets
    // nothing added.
    if (extension.empty() || ExtensionOffset(path) != 0 || NameOffset(path) >= path.size()) return path;
    std::u16string ext = extension;
    // Accepts the extension with or without its dot: "txt" and ".txt" both turn "note" into
    // "note.txt".
    if (ext.front() == u'.') ext.erase(0, 1);
    return ext.empty() ? path : path + u'.' + ext;
}

}  // namespace device
