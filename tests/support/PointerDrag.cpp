/*
 * Drags the X pointer through the XTest extension, sending motion and button events one by one and
 * letting the caller pump its event loops after each.
 */
#include "support/PointerDrag.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>

namespace
{
struct DisplayCloser
{
    void operator() (Display* d) const { XCloseDisplay (d); }
};
} // namespace

bool PointerDrag::drag (juce::Point<int> from, juce::Point<int> to, const std::function<void()>& afterEachEvent)
{
    // A connection of its own, so faking input never disturbs the framework's.
    static const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (display == nullptr || ! XTestQueryExtension (display.get(), &eventBase, &errorBase, &major, &minor))
        return false;

    const auto send = [&] (auto&& event)
    {
        event();
        XFlush (display.get());
        afterEachEvent();
    };

    constexpr int steps = 20;
    // Screen −1 means the pointer's current screen, and button 1 is the left button.
    send ([&] { XTestFakeMotionEvent (display.get(), -1, from.x, from.y, CurrentTime); });
    send ([&] { XTestFakeButtonEvent (display.get(), 1, True, CurrentTime); });

    for (int step = 1; step <= steps; ++step)
    {
        // Integer steps: from (0,0) to (100,50), step 1 lands at (5,2), and step 20 lands exactly
        // on to.
        const auto at = from + (to - from) * step / steps;
        send ([&] { XTestFakeMotionEvent (display.get(), -1, at.x, at.y, CurrentTime); });
    }

    send ([&] { XTestFakeButtonEvent (display.get(), 1, False, CurrentTime); });
    return true;
}
