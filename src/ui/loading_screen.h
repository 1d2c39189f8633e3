#pragma once

struct GLFWwindow;

// What the window shows while the scene is built: the clear grey with a
// progress bar, redrawn between one object and the next, with the window's
// events handled meanwhile so the window system never finds it hung. Closing
// the window or pressing Escape asks the loading to stop.
class LoadingScreen {
public:
    explicit LoadingScreen(GLFWwindow* window);
    ~LoadingScreen();  // hands the keys back
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // Draws the bar filled to built / total, shows it and handles the
    // window's events. False once the window has been asked to close.
    bool show(int built, int total);

private:
    GLFWwindow* window_;
};

// The bar's place in a framebuffer of `width` x `height` pixels, lower-left
// origin, as GL's scissor box takes it.
struct BarRectangle {
    int x, y, width, height;
};
BarRectangle loadingBarTrough(int width, int height);
// The filled part of the trough for built / total (clamped to 0 to 1).
BarRectangle loadingBarFill(const BarRectangle& trough, int built, int total);

// The bar's colours, 8-bit grey levels: the trough darker than the clear
// grey (128), the filled part lighter.
constexpr int kLoadingTroughGrey = 89;
constexpr int kLoadingFillGrey = 217;
