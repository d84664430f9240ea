#pragma once
// The look every screen shares: the colours of the UI and the order in which
// the canvases are drawn and take touches.

#include "platform/math/vector.h"

namespace ui_theme {

// ---- Backgrounds -------------------------------------------------------------
inline constexpr rj::Color kShade{0, 0, 0, 0.6f};                // dims the screen behind a window, takes every touch
inline constexpr rj::Color kUiDark{0.08f, 0.1f, 0.16f, 0.75f};  // a strip behind a counter or a small button
inline constexpr rj::Color kLawnBar{0.08f, 0.1f, 0.16f, 0.7f};  // the lawn's top bar, a little lighter
inline constexpr rj::Color kPanel{0.12f, 0.15f, 0.24f, 0.95f};  // a window's box
inline constexpr rj::Color kSettingsPanel{0.12f, 0.15f, 0.24f, 0.97f};  // the pause menu's settings box
inline constexpr rj::Color kOpaquePanel{0.12f, 0.15f, 0.24f, 1};        // a box that hides what is under it
inline constexpr rj::Color kRow{0.18f, 0.21f, 0.32f, 1};                // a row of a list

// ---- Buttons ---------------------------------------------------------------------
inline constexpr rj::Color kGreen{0.2f, 0.7f, 0.3f, 1};     // go on, collect
inline constexpr rj::Color kGrey{0.45f, 0.45f, 0.5f, 1};    // close, back, skip
inline constexpr rj::Color kBlue{0.2f, 0.45f, 0.85f, 1};    // an upgrade, a tab, a setting
inline constexpr rj::Color kVideo{0.95f, 0.55f, 0.1f, 1};   // watch a rewarded video
inline constexpr rj::Color kDebug{0.7f, 0.3f, 0.6f, 1};     // the developer's menu

// ---- Text --------------------------------------------------------------------------
inline constexpr rj::Color kGold{1, 0.85f, 0.2f, 1};  // titles and questions
inline constexpr rj::Color kCash{1, 0.9f, 0.3f, 1};   // amounts of money
inline constexpr rj::Color kLime{0.4f, 1, 0.4f, 1};   // "GO!" and the frame counter

// ---- Switches, check boxes and sliders ---------------------------------------------
inline constexpr rj::Color kBox{0.35f, 0.38f, 0.46f, 1};         // a check box; the consent screens' second button
inline constexpr rj::Color kOn{0.3f, 0.8f, 0.35f, 1};            // a check mark, a switch that is on, a slider's fill
inline constexpr rj::Color kOff{0.55f, 0.55f, 0.6f, 1};          // a switch that is off
inline constexpr rj::Color kHandle{0.97f, 0.97f, 0.97f, 1};      // a switch's handle
inline constexpr rj::Color kSliderBack{0.15f, 0.15f, 0.2f, 1};   // a slider's track

// ---- The garage ---------------------------------------------------------------------
inline constexpr rj::Color kGarageScreen{0.07f, 0.09f, 0.15f, 1};  // opaque: nothing of the menu under it shows
inline constexpr rj::Color kTile{0.18f, 0.22f, 0.34f, 1};
inline constexpr rj::Color kLockedCover{0.02f, 0.02f, 0.05f, 0.7f};
inline constexpr rj::Color kFlash{1, 1, 1, 0.65f};
inline constexpr rj::Color kPreviewBackdrop{0.27f, 0.32f, 0.46f, 1};  // behind an item's preview

// ---- The consent screens --------------------------------------------------------------
inline constexpr rj::Color kConsentBackdrop{0.09f, 0.11f, 0.16f, 1};
inline constexpr rj::Color kConsentPanel{0.15f, 0.18f, 0.25f, 1};  // also its links' background
inline constexpr rj::Color kWarningPanel{0.32f, 0.16f, 0.12f, 1};
inline constexpr rj::Color kPrimary{0.2f, 0.6f, 0.95f, 1};

/// Canvas sorting orders: a canvas of a higher order is drawn over a lower one
/// and is asked first which element a touch hits.
enum CanvasOrder : int {
  kScreenCanvas = 0,         // a scene's only canvas: loading, consent, lawn
  kGameplayCanvas = 1,       // the round's overlay
  kMenuCanvas = 2,           // the main menu
  kRoundCompleteCanvas = 3,  // the round's result
  kTutorialCanvas = 4,       // the tutorial's hints
  kGarageCanvas = 4,         // above the menus, below the reward panels and the pause menu
  kPanelCanvas = 5,          // the reward panels, above every menu
  kPauseCanvas = 6,          // the pause menu and its settings
  kFpsCanvas = 7,            // the frame counter, above everything of the game
  kStoreRateCanvas = 20,     // the store-rating windows, above every canvas of the game scenes
};

}  // namespace ui_theme
