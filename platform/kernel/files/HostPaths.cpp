/*
 * Converts paths between platform and host form and splits host paths into folder and name. Calls
 * that take a path go through HostPathForCall, which rejects unusable arguments before it
 * converts.
 */
#include "platform/kernel/files/HostPaths.h"

#include "platform/api/kernel.h"
#include "platform/kernel/codepages/Utf8Codec.h"

namespace device {
namespace {

// Host bytes that mean something else in a platform path.
bool IsCarriedByte(char16_t byte) { return byte == u'\\' || byte == u'*' || byte == u'?'; }

}  // namespace

std::string HostPathFromPlatform(LPCWSTR path) {
    std::u16string units;
    std::string out;
    if (path == nullptr) return out;
    for (LPCWSTR p = path; *p != 0; ++p) {
        char16_t unit = *p;
        if (unit == u'\\') unit = u'/';
        units += unit;
    }
    // Escaped special bytes go out as themselves; everything else through UTF-8.
    std::string piece;
    std::size_t runStart = 0;
    // Runs one step past the end so that the last run is encoded too. For a, U+DC2A, b the run "a"
    // goes out at i = 1, followed by the byte '*', and "b" goes out at i = 3.
    for (std::size_t i = 0; i <= units.size(); ++i) {
        bool carried = i < units.size() && units[i] >= EscapeUnitBase && units[i] < EscapeUnitBase + 0x80 &&
                       IsCarriedByte(static_cast<char16_t>(units[i] - EscapeUnitBase));
        if (i < units.size() && !carried) continue;
        if (!EncodeUtf8(std::u16string_view(units).substr(runStart, i - runStart), piece)) return {};
        out += piece;
        if (carried) out += static_cast<char>(units[i] - EscapeUnitBase);
        runStart = i + 1;
    }
    return out;
}

std::u16string PlatformPathFromHost(const std::string& hostPath) {
    std::u16string units = DecodeUtf8(hostPath);
    for (char16_t& unit : units) {
        // Both cases are settled in one pass, so a separator just turned into '\' is not escaped
        // as well. A '*' (0x2A) in a host name becomes U+DC2A.
        if (unit == u'/') {
            unit = u'\\';
        } else if (IsCarriedByte(unit)) {
            unit = static_cast<char16_t>(EscapeUnitBase + unit);
        }
    }
    return units;
}

DWORD HostPathForCall(LPCWSTR path, std::string& hostPath, Wildcards wildcards) {
    if (path == nullptr) return ERROR_INVALID_PARAMETER;
    if (path[0] == 0) return ERROR_PATH_NOT_FOUND;
    if (wildcards == Wildcards::Refuse) {
        for (LPCWSTR p = path; *p != 0; ++p) {
            if (*p == u'*' || *p == u'?') return ERROR_INVALID_NAME;
        }
    }
    hostPath = HostPathFromPlatform(path);
    // The path was not empty, so an empty result can only mean that the conversion failed.
    return hostPath.empty() ? ERROR_INVALID_NAME : ERROR_SUCCESS;
}

std::string FolderOf(const std::string& hostPath) {
    std::string::size_type slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // Cutting at position 0 would leave an empty string instead of the root.
    if (slash == 0) return "/";
    return hostPath.substr(0, slash);
}

std::string NameOf(const std::string& hostPath) {
    std::string::size_type slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

}  // namespace device
