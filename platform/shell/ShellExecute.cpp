// ShellExecuteEx: the "open" verb hands a document to the desktop, or, headless, records it.
#include <string>
#include <vector>

#include "platform/api/kernel.h"
#include "platform/api/shell.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/kernel/files/HostPaths.h"
#include "platform/shell/DocumentLauncher.h"
#include "platform/shell/LaunchRecord.h"

namespace {

// The instance-handle values the platform reports in hInstApp.
constexpr std::uintptr_t LaunchSucceeded = 42;
constexpr std::uintptr_t LaunchNoAssociation = 31;

// A null or empty verb counts as open. Only A to Z are folded, so "OPEN" matches; "opens" fails at
// its fifth unit, and "ope" fails the final length check.
bool IsOpenVerb(LPCWSTR verb) {
    if (!verb || verb[0] == 0) return true;
    const std::u16string_view open = u"open";
    std::size_t i = 0;
    for (; verb[i] != 0; ++i) {
        if (i >= open.size()) return false;
        const char16_t unit = verb[i] >= u'A' && verb[i] <= u'Z' ? static_cast<char16_t>(verb[i] + 32) : verb[i];
        if (unit != open[i]) return false;
    }
    return i == open.size();
}

// Callers see the same hInstApp value for each of these failures; the cause is told apart only by
// the last error.
BOOL Fail(SHELLEXECUTEINFO* info, DWORD error) {
    info->hInstApp = HandleFromValue<HINSTANCE>(LaunchNoAssociation);
    SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info) {
    // A record of the wrong size is left untouched, since hInstApp might not lie where this layout
    // puts it.
    if (!info || info->cbSize != sizeof(SHELLEXECUTEINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsOpenVerb(info->lpVerb)) return Fail(info, ERROR_NO_ASSOCIATION);
    std::string hostPath;
    if (const DWORD error = device::HostPathForCall(info->lpFile, hostPath); error != ERROR_SUCCESS) {
        return Fail(info, error);
    }
    if (device::Options().headless) {
        // Records the path as the caller wrote it, not the host path. The conversion above has
        // already succeeded, so a path that fails it is not recorded.
        device::RecordLaunch({u"open", info->lpFile});
    } else if (!device::OpenDocumentOnHost(hostPath, device::ProcessEnvironment())) {
        return Fail(info, ERROR_NO_ASSOCIATION);
    }
    info->hInstApp = HandleFromValue<HINSTANCE>(LaunchSucceeded);
    return TRUE;
}

namespace device {
namespace {

std::vector<LaunchRequest>& Requests() {
    static std::vector<LaunchRequest> requests;
    return requests;
}

}  // namespace

void RecordLaunch(LaunchRequest request) { Requests().push_back(std::move(request)); }
// Refers to the live list: a later RecordLaunch or ClearRecordedLaunches changes what the caller
// holds and can invalidate its iterators.
const std::vector<LaunchRequest>& RecordedLaunches() { return Requests(); }
void ClearRecordedLaunches() { Requests().clear(); }

}  // namespace device
