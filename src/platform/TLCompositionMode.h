#pragma once

// How what is drawn combines with what is already there.
enum class TLCompositionMode {
    SourceOver,  // painted over, by its opacity
    Copy,        // replaces what is there, opacity included
};
