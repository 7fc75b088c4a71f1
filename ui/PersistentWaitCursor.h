#pragma once
// A wait cursor that other code can detect: while any instance lives, IsActive answers true, so
// code that pumps messages (or resets the cursor) can keep the hourglass. Instances nest: an inner
// one ending leaves the outer one's cursor in place.
class CPersistentWaitCursor
{
public:
    CPersistentWaitCursor();
    ~CPersistentWaitCursor();
    CPersistentWaitCursor(const CPersistentWaitCursor&) = delete;
    CPersistentWaitCursor& operator=(const CPersistentWaitCursor&) = delete;

    // Any thread may ask.
    static bool IsActive();
    // Live instances (for diagnostics).
    static int ActiveCount();
};
