#pragma once

// The numbers the canvas component takes for its actions, options and modes,
// by name. The programs pass them through the component's interface (and the
// plan layer through the drawing), so that a call site says what it asks for.
namespace CanvasCode {

// Count(which)
inline constexpr int Objects = 1;
inline constexpr int SelectedObjects = 2;

// Action
inline constexpr int SelectedBecomesCurrent = 10;   // the single (or first) selected object becomes current
inline constexpr int PassBegin = 13;                // stored only; brackets a restacking pass
inline constexpr int PassEnd = 14;

// FindObject options
inline constexpr int FindFirst = 0;                 // name contains the text, case ignored; after the current object
inline constexpr int FindNext = 256;                // the same, after the object found last
inline constexpr int FindExact = 20480;             // exact text, first in creation order (a box's location part)

// AreaTaken option: any object's rectangle counts.
inline constexpr int AnyObject = 8192;

// MoveBy option used by the move-in.
inline constexpr int MoveWhole = 12288;

// CanvasCommand
inline constexpr int UndoDrag = 5;                  // the dragged objects go back to where the press found them

// Mode
inline constexpr int SearchMode = 0;
inline constexpr int SelectMode = 11;

// PointerShape
inline constexpr int ArrowPointer = 0;
inline constexpr int HandPointer = 100;

// KeyUp key codes
inline constexpr int DeleteKey = 46;

} // namespace CanvasCode
