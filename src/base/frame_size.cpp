#include "base/frame_size.h"

#include <charconv>

namespace {

// Reads the decimal number at the front of [first, last) into `value`:
// digits only (no sign, no spaces), and nothing that overflows an int.
const char* readSide(const char* first, const char* last, int& value) {
    if (first == last || *first < '0' || *first > '9')
        return nullptr;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() ? end : nullptr;
}

}  // namespace

std::optional<FrameSize> parseFrameSize(const std::string& text) {
    FrameSize size;
    const char* const last = text.data() + text.size();
    const char* at = readSide(text.data(), last, size.width);
    if (!at || at == last || *at != 'x')
        return std::nullopt;
    at = readSide(at + 1, last, size.height);
    if (at != last || size.width < 1 || size.height < 1)
        return std::nullopt;
    return size;
}
