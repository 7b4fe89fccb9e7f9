// The registered window classes: the program's own (per instance) and the device's system classes.
#pragma once

#include <memory>
#include <string>

#include "platform/api/user.h"

namespace device {

struct WindowClass {
    ATOM atom = 0;
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::u16string menuName;
    bool system = false;
};

enum class ClassScope { Instance, System };

// Returns the new class's atom, or 0 (last error set) when the name is missing or already taken.
ATOM AddWindowClass(const WNDCLASSW& description, ClassScope scope);

// The instance's own class of that name first, then a system class; null when neither exists.
std::shared_ptr<const WindowClass> LookUpWindowClass(LPCWSTR name, HINSTANCE instance);

// Class names compare without regard to ASCII case, as the platform does.
bool SameClassName(const std::u16string& a, const std::u16string& b);

// A class name that may be an atom in the pointer's low word.
std::u16string ClassNameArgument(LPCWSTR name);

bool RemoveWindowClass(LPCWSTR name, HINSTANCE instance);

void ClearWindowClasses();
// Forgets the program's classes; the system classes, registered once at device start, stay.
void ClearProgramClasses();

}  // namespace device
