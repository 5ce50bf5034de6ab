#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

// The window design measures positions and sizes in twips: 15 twips to a pixel at 96 dpi.
namespace twips {

inline constexpr int perPixel = 15;

inline int toPixels(int value) {
    return qRound(static_cast<double>(value) / perPixel);
}

inline int fromPixels(int pixels) {
    return pixels * perPixel;
}

inline QRect rect(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

inline QSize size(int width, int height) {
    return {toPixels(width), toPixels(height)};
}

}  // namespace twips
