// The window procedure every control shares, for one lifetime rule: the state a control keeps for its
// window lives until the last message being handled for it returns. A control notifies its parent from
// inside its handlers, and the parent may destroy the control right there; the handler then carries on
// with its state intact (its window calls simply fail). WM_DESTROY detaches the state from the window,
// so no later message finds it, and frees it at once unless a handler is still running, in which case
// the outermost one frees it on its way out.
#pragma once

#include <new>
#include <optional>
#include <utility>

#include "platform/api/user.h"
#include "platform/user/Window.h"

namespace device {

struct ControlLife {
    int handling = 0;        // messages for the window being handled now, nested
    bool destroyed = false;  // WM_DESTROY came while one was
};

// What a control supplies, as static members of Traits (ControlTraits gives the usual defaults):
//   using State = ...;                                     allocated with new, freed with delete
//   static constexpr int StateSlot;                        the window slot holding the State*
//   static LRESULT OnCreate(HWND, const CREATESTRUCTW&);   makes the state and stores it in the slot
//   static LRESULT Dispatch(HWND, State&, UINT, WPARAM, LPARAM);
//   static void OnDestroy(HWND, State&);                   lets go of what the state holds outside itself
//   static int& Handling(State&), static bool& Destroyed(State&)   its ControlLife's two fields
//   static constexpr std::optional<LRESULT> OutOfMemory;   the result of a message that ran out of memory;
//                                                          none: the exception goes on to the message boundary
template <typename StateType>
struct ControlTraits {
    using State = StateType;
    static void OnDestroy(HWND, State&) {}
    static int& Handling(State& state) { return state.life.handling; }
    static bool& Destroyed(State& state) { return state.life.destroyed; }
    static constexpr std::optional<LRESULT> OutOfMemory = std::nullopt;
};

// Makes a control's state and stores it in its window, for OnCreate; null when memory ran out.
template <typename Traits, typename... Arguments>
typename Traits::State* AttachControlState(HWND window, Arguments&&... arguments) {
    auto* state = new (std::nothrow) typename Traits::State(std::forward<Arguments>(arguments)...);
    if (state) SetWindowLongPtrW(window, Traits::StateSlot, reinterpret_cast<LONG_PTR>(state));
    return state;
}

// What GetWindowLongPtrW gives for the slot, read from the record in hand: every message to a
// control starts here.
template <typename Traits>
typename Traits::State* ControlStateOf(HWND window) {
    const Window* record = FindWindowOrFail(window);
    return record ? reinterpret_cast<typename Traits::State*>(ExtraWord(*record, Traits::StateSlot)) : nullptr;
}

template <typename Traits>
LRESULT ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    using State = typename Traits::State;
    if (message == WM_CREATE) return Traits::OnCreate(window, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    State* state = ControlStateOf<Traits>(window);
    if (!state) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        SetWindowLongPtrW(window, Traits::StateSlot, 0);
        Traits::OnDestroy(window, *state);
        if (Traits::Handling(*state) > 0) {
            Traits::Destroyed(*state) = true;
        } else {
            delete state;
        }
        return 0;
    }
    // Held across the handler, exceptions included; the last one out frees a state destroyed meanwhile.
    struct Handling {
        State* state;
        explicit Handling(State* state) : state(state) { ++Traits::Handling(*state); }
        ~Handling() {
            if (--Traits::Handling(*state) == 0 && Traits::Destroyed(*state)) delete state;
        }
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;
    } handling(state);
    try {
        return Traits::Dispatch(window, *state, message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        if constexpr (Traits::OutOfMemory.has_value()) {
            return *Traits::OutOfMemory;
        } else {
            throw;
        }
    }
}

}  // namespace device
