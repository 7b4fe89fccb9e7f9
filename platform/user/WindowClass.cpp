/*
 * Keeps one list of window classes in registration order and answers the class calls of the API
 * from it. Registration checks a description, gives it an atom and copies it into a record; a
 * look-up first turns its argument, a name or an atom, into a name and then walks the list.
 * Program classes are told apart by instance, while system classes are shared by all instances.
 * The list holds shared pointers, so whoever else holds a class's record, as a window does, can
 * still use it after the class has left the list.
 */
#include "platform/user/WindowClass.h"

#include <new>
#include <vector>

#include "platform/api/kernel.h"

namespace device {

namespace {

std::vector<std::shared_ptr<WindowClass>>& Classes() {
    static std::vector<std::shared_ptr<WindowClass>> classes;
    return classes;
}

ATOM NextAtom() {
    // Atoms of the platform's own classes live in 0xC000..0xFFFF.
    static ATOM next = 0xC000;
    // The counter stops at 0xFFFF, so 0xFFFE is the last atom given out and 0 then means that none
    // is left. Without the stop the 16-bit value would wrap to 0. Atoms of removed classes are not
    // used again.
    return next == 0xFFFF ? 0 : next++;
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The two scopes do not see each other: an Instance search needs the same instance handle and
// skips system classes, and a System search ignores the instance. A program can therefore register
// a class under a system class's name.
std::shared_ptr<WindowClass> Find(const std::u16string& name, HINSTANCE instance, ClassScope scope) {
    for (auto& c : Classes()) {
        if (!SameClassName(c->name, name)) continue;
        if (scope == ClassScope::System ? c->system : (!c->system && c->instance == instance)) return c;
    }
    return nullptr;
}

std::shared_ptr<WindowClass> MakeClass(ATOM atom, const std::u16string& name, const WNDCLASSW& description,
                                       ClassScope scope) {
    auto c = std::make_shared<WindowClass>();
    c->atom = atom;
    c->name = name;
    c->style = description.style;
    c->proc = description.lpfnWndProc;
    c->classExtra = description.cbClsExtra;
    c->windowExtra = description.cbWndExtra;
    c->instance = description.hInstance;
    c->icon = description.hIcon;
    c->cursor = description.hCursor;
    c->background = description.hbrBackground;
    // A menu given by number is a small integer in the pointer and must not be read as a string,
    // so menuName stays empty for it.
    if (description.lpszMenuName != nullptr && !IS_INTRESOURCE(description.lpszMenuName)) {
        c->menuName = description.lpszMenuName;
    }
    c->system = scope == ClassScope::System;
    return c;
}

}  // namespace

bool SameClassName(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::u16string ClassNameArgument(LPCWSTR name) {
    if (name == nullptr) return {};
    // A value that fits the low 16 bits is an atom, not an address. 0xC000, for instance, yields
    // the name of the first class registered while that class is in the list. An unknown atom
    // yields an empty name, which no class can have, as AddWindowClass refuses it.
    if (IS_INTRESOURCE(name)) {
        auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
        for (auto& c : Classes()) {
            if (c->atom == atom) return c->name;
        }
        return {};
    }
    return name;
}

ATOM AddWindowClass(const WNDCLASSW& description, ClassScope scope) {
    std::u16string name = ClassNameArgument(description.lpszClassName);
    if (name.empty() || description.lpfnWndProc == nullptr || description.cbWndExtra < 0 ||
        description.cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (Find(name, description.hInstance, scope)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The atom is taken before the record is made, so a registration that then runs out of memory
    // still uses up its number.
    ATOM atom = NextAtom();
    if (atom == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    try {
        Classes().push_back(MakeClass(atom, name, description, scope));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return atom;
}

// The order lets a program's own class hide a system class of the same name.
std::shared_ptr<const WindowClass> LookUpWindowClass(LPCWSTR name, HINSTANCE instance) {
    std::u16string text = ClassNameArgument(name);
    if (text.empty()) return nullptr;
    if (auto own = Find(text, instance, ClassScope::Instance)) return own;
    if (auto system = Find(text, instance, ClassScope::System)) return system;
    // A single-module device: a class registered by the program is usable with a null instance too.
    for (auto& c : Classes()) {
        // This also serves an instance handle that differs from the registered one. Of several
        // program classes with the name, the one registered first is taken.
        if (!c->system && SameClassName(c->name, text)) return c;
    }
    return nullptr;
}

bool RemoveWindowClass(LPCWSTR name, HINSTANCE instance) {
    std::u16string text = ClassNameArgument(name);
    auto& classes = Classes();
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (!(*it)->system && (*it)->instance == instance && SameClassName((*it)->name, text)) {
            // Windows made from the class hold their own reference to the record, so it lives on
            // until the last of them lets go.
            classes.erase(it);
            return true;
        }
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return false;
}

void ClearWindowClasses() { Classes().clear(); }

void ClearProgramClasses() {
    auto& classes = Classes();
    std::erase_if(classes, [](const std::shared_ptr<WindowClass>& c) { return !c->system; });
}

}  // namespace device

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (windowClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return device::AddWindowClass(*windowClass, device::ClassScope::Instance);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    return device::RemoveWindowClass(className, instance) ? TRUE : FALSE;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* windowClass) {
    auto c = device::LookUpWindowClass(className, instance);
    if (!c || windowClass == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    windowClass->style = c->style;
    windowClass->lpfnWndProc = c->proc;
    windowClass->cbClsExtra = c->classExtra;
    windowClass->cbWndExtra = c->windowExtra;
    windowClass->hInstance = c->instance;
    windowClass->hIcon = c->icon;
    windowClass->hCursor = c->cursor;
    windowClass->hbrBackground = c->background;
    windowClass->lpszMenuName = nullptr;
    // The name is lent, not copied: the pointer leads into the class record and is good while that
    // record lives.
    windowClass->lpszClassName = c->name.c_str();
    return TRUE;
}
