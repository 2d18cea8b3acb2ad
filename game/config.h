#pragma once
// The engine configuration and the build switches.
namespace game::config {

inline constexpr float kContentWidth = 960;   // landscape use of the 640 x 960 upright content area
inline constexpr float kContentHeight = 640;
inline constexpr int kFrameRate = 60;
inline constexpr float kHighResolutionScale = 1.5f;  // "@2x" images from this screen scale on

inline constexpr const char* kAppName = "Plinkaroo 3";
inline constexpr const char* kAppVersion = "2.6";
inline constexpr const char* kPackageId = "org.plinkaroo.three";
inline constexpr const char* kAppleStoreId = "1200000003";

// Build switches.
inline constexpr const char* kPlatform = "google";
inline constexpr bool kScreenshotMode = false;

}  // namespace game::config
