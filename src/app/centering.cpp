/*
 * Centres a window on the screen in twips and turns twips into pixels at a given dots per inch,
 * both in single precision.
 */
#include "app/centering.h"

#include <cmath>

namespace morvane {

WindowPosition centredPosition(float screenWidth, float screenHeight, float windowWidth,
                               float windowHeight) {
    const float left = screenWidth / 2.0f - windowWidth / 2.0f;
    const float top = screenHeight / 2.0f - windowHeight / 2.0f;
    return {left, top};
}

float twipsPerPixel(int dotsPerInch) {
    // Exact in single precision for the usual settings (96, 120, 144, 192).
    return static_cast<float>(kTwipsPerInch) / static_cast<float>(dotsPerInch);
}

int twipsToPixels(float twips, int dotsPerInch) {
    // lround takes halves away from zero: 22.5 twips at 96 dpi is 1.5 pixels, giving 2.
    return static_cast<int>(std::lround(twips / twipsPerPixel(dotsPerInch)));
}

}  // namespace morvane
