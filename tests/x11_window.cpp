/*
 * Finds a window of another process and then steers, inspects or captures it through Xlib. The
 * search walks the window tree from the root, matches on process id, and yields an id that the
 * other functions take. Each of those opens its own TrappedDisplay for the length of the call and
 * reports failure if no display opens. Xlib queues most requests and delivers their errors later,
 * so a result counts only after the trap has synchronised with the server. The search helpers
 * check the trap after each window, so that one window's error is not charged to the next.
 */
#include "x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

#include "x11_errors.h"

namespace {

// Every query below may meet a window that another test's process has just
// destroyed: the trap's record says so, and that window is then skipped.
std::optional<pid_t> windowPid(Display* display, XErrorTrap& trap, Window window) {
    // True asks only for an atom that already exists. If there is none, no client has ever named
    // this property, so no window can carry it.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return std::nullopt;
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    std::optional<pid_t> pid;
    // Xlib hands out format 32 items as longs, even where a long has 64 bits, so the value is read
    // as an unsigned long. A property that is missing or of another type gives a count of 0 and
    // leaves pid empty.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) == Success && data && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    // Checked after the buffer is freed, so that the early return leaks nothing. The check also
    // clears the record for the next window.
    if (trap.failedSinceLastCheck(display))
        return std::nullopt;
    return pid;
}

// Searches depth first, testing a window before its children, and stops at the first match. It has
// to go below the root's direct children because a window manager may put a client window inside a
// frame of its own. An empty result from windowPid never equals pid, so windows without the
// property are passed over.
std::optional<Window> findWindow(Display* display, XErrorTrap& trap, Window parent, pid_t pid) {
    if (windowPid(display, trap, parent) == pid)
        return parent;
    Window root, grandParent;
    Window* children = nullptr;
    unsigned int count = 0;
    const bool listed = XQueryTree(display, parent, &root, &grandParent, &children, &count) != 0;
    // The children may vanish between this list and their own queries; each recursive call copes
    // with that itself, while a failure here gives up this subtree only.
    if (trap.failedSinceLastCheck(display) || !listed) {
        if (children)
            XFree(children);
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindow(display, trap, children[i], pid);
    if (children)
        XFree(children);
    return found;
}

std::string textProperty(Display* display, XErrorTrap& trap, Window window, const char* name, Atom type) {
    const Atom property = XInternAtom(display, name, True);
    // None has the same value as AnyPropertyType, so a missing type atom must stop here: the
    // request below would otherwise accept text of any type.
    if (property == None || type == None)
        return {};
    Atom actualType;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    std::string text;
    // The length is in 32-bit units, so at most 4096 bytes are read and a longer text is cut
    // there. Format 8 makes count a number of bytes.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success && data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    if (trap.failedSinceLastCheck(display))
        return {};
    return text;
}

std::string windowTitle(Display* display, XErrorTrap& trap, Window window) {
    const std::string title =
        textProperty(display, trap, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", True));
    return title.empty() ? textProperty(display, trap, window, "WM_NAME", XA_STRING) : title;
}

}  // namespace

// Searches afresh about every 100 ms until the window has both a title and readable attributes.
// With a timeout of zero or less the loop body does not run and the result is empty.
std::optional<FoundWindow> waitForWindowOf(pid_t pid, double timeoutSeconds) {
    TrappedDisplay display;
    if (!display.get())
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    std::optional<FoundWindow> result;
    while (!result && std::chrono::steady_clock::now() < deadline) {
        auto window = findWindow(display.get(), display.trap(), DefaultRootWindow(display.get()), pid);
        std::string title = window ? windowTitle(display.get(), display.trap(), *window) : std::string();
        XWindowAttributes attributes;
        // A title that is not empty implies that window holds a value, so this order of tests is
        // what makes *window valid. A window destroyed since the search fails attributesOf and the
        // polling goes on.
        if (!title.empty() && display.attributesOf(*window, attributes))
            result = FoundWindow{*window, attributes.width, attributes.height, std::move(title)};
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return result;
}

// True means that the message was sent without an X error, not that the window has closed: its
// owner decides what to do with the request.
bool requestWindowClose(unsigned long windowId) {
    TrappedDisplay display;
    if (!display.get())
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowId;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    const bool sent = XSendEvent(display.get(), windowId, False, NoEventMask, &event) != 0;
    return display.succeeded() && sent;
}

bool resizeWindow(unsigned long windowId, int width, int height) {
    TrappedDisplay display;
    if (!display.get())
        return false;
    // Xlib only queues this request; succeeded() makes the round trip that brings back an error,
    // for instance for a zero size or a window that is gone.
    XResizeWindow(display.get(), windowId, static_cast<unsigned>(width), static_cast<unsigned>(height));
    return display.succeeded();
}

bool moveWindow(unsigned long windowId, int x, int y) {
    TrappedDisplay display;
    if (!display.get())
        return false;
    XMoveWindow(display.get(), windowId, x, y);
    return display.succeeded();
}

bool setWindowMinimised(unsigned long windowId, bool minimised) {
    TrappedDisplay display;
    if (!display.get())
        return false;
    // WM_STATE is { state, icon window }; 3 is IconicState, 1 NormalState.
    const Atom wmState = XInternAtom(display.get(), "WM_STATE", False);
    // Format 32 data must be passed as an array of long, whatever the size of a long.
    const long state[2] = {minimised ? IconicState : NormalState, None};
    if (minimised)
        XUnmapWindow(display.get(), windowId);
    else
        XMapWindow(display.get(), windowId);
    XChangeProperty(display.get(), windowId, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    return display.succeeded();
}

// IsViewable also requires every ancestor to be mapped, so a mapped window inside an unmapped
// frame counts as not viewable.
std::optional<WindowState> windowState(unsigned long windowId) {
    TrappedDisplay display;
    if (!display.get())
        return std::nullopt;
    XWindowAttributes attributes;
    if (!display.attributesOf(windowId, attributes))
        return std::nullopt;
    return WindowState{attributes.map_state == IsViewable, attributes.width, attributes.height};
}

std::optional<Frame> grabWindow(unsigned long windowId, double settleSeconds) {
    TrappedDisplay trapped;
    Display* display = trapped.get();
    if (!display)
        return std::nullopt;
    if (settleSeconds > 0) {
        XRaiseWindow(display, windowId);
        // Sends the raise and waits until the server has handled it, so that the whole settle time
        // is left for redrawing.
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
    }
    std::optional<Frame> frame;
    XWindowAttributes attributes;
    // Only a window on screen has pixels to read; anything else is an X error.
    if (trapped.attributesOf(windowId, attributes) && attributes.map_state == IsViewable) {
        XImage* image = XGetImage(display, windowId, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image) {
            frame.emplace();
            frame->width = attributes.width;
            frame->height = attributes.height;
            frame->rgb.reserve(frame->rowBytes() * static_cast<std::size_t>(frame->height));
            // The channel masks place each colour in the pixel (TrueColor visuals).
            const auto channel = [](unsigned long pixel, unsigned long mask) {
                // Shifts the mask down to its lowest set bit, then stretches the channel to
                // 0..255. Mask 0xF800 gives shift 11 and mask 31, so a channel value of 16 becomes
                // 16 * 255 / 31 = 131. An empty mask yields 0 without dividing by zero.
                int shift = 0;
                while (mask && !(mask & 1)) mask >>= 1, ++shift;
                return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
            };
            for (int y = 0; y < frame->height; ++y)
                for (int x = 0; x < frame->width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    frame->rgb.push_back(channel(pixel, image->red_mask));
                    frame->rgb.push_back(channel(pixel, image->green_mask));
                    frame->rgb.push_back(channel(pixel, image->blue_mask));
                }
            XDestroyImage(image);
        }
    }
    // attributesOf has already cleared earlier errors, so this one covers the image request.
    if (!trapped.succeeded())
        return std::nullopt;
    return frame;
}
