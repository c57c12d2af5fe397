#pragma once
// Sizes, places and drawing orders every screen shares, in design units (origin bottom left,
// y up). A screen's own positions stay in that screen's file.
#include <climits>

#include "engine/director.h"
#include "engine/geometry.h"

namespace ui {

/// The design screen, 640 x 1136: what every screen lays out on; the renderer fits it to the
/// window (show-all), so nothing is cut off on any phone.
inline constexpr engine::Size kDesignSize = engine::Director::kDesignSize;
/// The centre of the design screen, (320, 568): where full-screen flashes and pictures centre.
inline constexpr engine::Vec2 kDesignCentre{kDesignSize.width / 2, kDesignSize.height / 2};
/// The canvas of the home screen and the sequences over it, 640 x 960: the shorter phones'
/// screen, kept as the layout of those screens; the letterbox bars cover the rest.
inline constexpr engine::Size kCanvasSize{640, 960};
/// The centre of the canvas, (320, 480): where the cut-in panels centre.
inline constexpr engine::Vec2 kCanvasCentre{kCanvasSize.width / 2, kCanvasSize.height / 2};

/// Drawing order of a sequence over the home screen (cut-ins, their closing boxes): above the
/// stage, the foods, the creature and the status bar (20), below the letterbox bars.
inline constexpr int kSequenceZOrder = 30;
/// Drawing order of the letterbox bars: above all ordinary content of a full screen.
inline constexpr int kLetterboxZOrder = 1000;
/// Drawing order of a popup on the layer it covers: the largest, so it covers everything.
inline constexpr int kPopupZOrder = INT_MAX;
/// Drawing order of a popup's content container inside the popup: above its dim.
inline constexpr int kPopupContainerZOrder = 1000;

}  // namespace ui
