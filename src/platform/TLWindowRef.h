#pragma once

// A window of the platform, passed through layers that must not know its
// type: the platform implementation that receives it knows what it holds.
// Null means no window: the alert or panel stands on its own.
struct TLWindowRef {
    void* native = nullptr;
};
