/*
 * Looks up RenderDoc's function table in the running process and forwards each capture request to
 * it. inThisProcess() makes the object only once the table has been found, so the other methods
 * use the pointer without checking it. Built without the RenderDoc header, the same methods become
 * stubs: the factory returns null and the rest do nothing or report nothing.
 */
#include "inspect/renderdoc_capture.h"

#include <dlfcn.h>

#if __has_include(<renderdoc_app.h>)
#include <renderdoc_app.h>
#define SKALDMARK_HAS_RENDERDOC_API 1
#endif

#ifdef SKALDMARK_HAS_RENDERDOC_API

// 1.1.2 has everything used here; any later RenderDoc answers it.
struct RenderDocCapture::Api : RENDERDOC_API_1_1_2 {};

std::unique_ptr<RenderDocCapture> RenderDocCapture::inThisProcess() {
    // RTLD_NOLOAD: only a library already in the process is returned.
    void* library = dlopen("librenderdoc.so", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    auto getApi = reinterpret_cast<pRENDERDOC_GetAPI>(dlsym(library, "RENDERDOC_GetAPI"));
    void* api = nullptr;
    // All three tests are needed before the table may be used: the entry point exists, it accepted
    // the version, and it filled in a pointer.
    if (!getApi || getApi(eRENDERDOC_API_Version_1_1_2, &api) != 1 || !api)
        return nullptr;
    auto* renderDoc = static_cast<const Api*>(api);
    renderDoc->SetCaptureKeys(nullptr, 0);
    return std::make_unique<RenderDocCapture>(renderDoc);
}

void RenderDocCapture::captureNextFrame() { api_->TriggerCapture(); }

void RenderDocCapture::startCapture() { api_->StartFrameCapture(nullptr, nullptr); }

bool RenderDocCapture::endCapture() { return api_->EndFrameCapture(nullptr, nullptr) == 1; }

unsigned int RenderDocCapture::captures() const { return api_->GetNumCaptures(); }

std::string RenderDocCapture::lastCapturePath() const {
    const unsigned int count = captures();
    // Without this test, count - 1 would wrap round to the largest unsigned value.
    if (count == 0)
        return {};
    std::uint32_t length = 0;
    // The first call passes no buffer and only asks for the length; the second fills a string of
    // that size.
    if (!api_->GetCapture(count - 1, nullptr, &length, nullptr))
        return {};
    std::string path(length, '\0');
    api_->GetCapture(count - 1, path.data(), &length, nullptr);
    // Cuts the string at its first NUL: if the length counts the terminator, a 10-character path
    // arrives as 11 characters and is trimmed back to 10.
    path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
    return path;
}

#else

struct RenderDocCapture::Api {};

std::unique_ptr<RenderDocCapture> RenderDocCapture::inThisProcess() { return nullptr; }
void RenderDocCapture::captureNextFrame() {}
void RenderDocCapture::startCapture() {}
bool RenderDocCapture::endCapture() { return false; }
unsigned int RenderDocCapture::captures() const { return 0; }
std::string RenderDocCapture::lastCapturePath() const { return {}; }

#endif
