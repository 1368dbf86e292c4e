#include "EditorTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

#include <iostream>

#if JUCE_LINUX
namespace
{
// A bare virtual display has no window manager, so the atoms that the framework
// only looks up (never creates) are missing and the first window fails with
// BadAtom. Creating them here, on a connection kept open for the whole run (the
// server would forget them when its last client leaves), gives the framework
// the atoms any desktop has.
::Display* internWindowManagerAtoms()
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_TAKE_FOCUS",
                           "WM_DELETE_WINDOW",
                           "WM_CHANGE_STATE",
                           "WM_STATE",
                           "_NET_WM_PING",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_FULLSCREEN",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_COMBO",
                           "_NET_WM_ALLOWED_ACTIONS",
                           "_NET_FRAME_EXTENTS",
                           "_MOTIF_WM_HINTS"};
    for (const auto* name : names)
        XInternAtom(display, name, False);
    XSync(display, False);
    return display;
}
} // namespace
#endif

// The test thread plays the message thread. The frame's tests need a display
// server with a screen of at least the size the first-size cases assume; a run
// without one fails instead of skipping them.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#if JUCE_LINUX
    auto* atoms = internWindowManagerAtoms();
    const bool prepared = atoms != nullptr;
#else
    const bool prepared = true; // Windows has no atoms to prepare
#endif
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (!prepared || display == nullptr)
    {
        std::cerr << "velmor-editor-tests needs a display server (run it through xvfb-run, as ctest does)\n";
        return 1;
    }
    if (display->userArea.getWidth() < testing_support::minimumScreen.x ||
        display->userArea.getHeight() < testing_support::minimumScreen.y)
    {
        std::cerr << "velmor-editor-tests needs a screen of at least " << testing_support::minimumScreen.x
                  << " x " << testing_support::minimumScreen.y
                  << " (xvfb-run --server-args='-screen 0 2560x1600x24')\n";
        return 1;
    }
    const auto result = RUN_ALL_TESTS();
#if JUCE_LINUX
    XCloseDisplay(atoms);
#endif
    return result;
}
