#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Moves the X server's real pointer, as a musician's mouse does, so that whatever window
    lies under it gets the events: the host's own, or a plug-in's view embedded in it. */
class PointerDrag
{
public:
    /** Presses the left button at from, moves to to in small steps and releases it, all in
        screen coordinates; afterEachEvent runs after every event so that the windows' event
        loops take it. Returns false where the X server cannot fake input. */
    static bool drag (juce::Point<int> from, juce::Point<int> to, const std::function<void()>& afterEachEvent);
};
