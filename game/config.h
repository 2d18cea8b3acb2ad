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

// The maker: support mailbox and catalogue pages in each store.
inline constexpr const char* kSupportEmail = "support@plinkaroo-kids.org";
inline constexpr const char* kGoogleDeveloperPage = "https://play.google.com/store/apps/dev?id=7300000000000000003";
inline constexpr const char* kAmazonMakerSearch = "https://www.amazon.com/gp/mas/dl/android?s=Plinkaroo%20Kids";
inline constexpr const char* kAppleArtistPage = "https://apps.apple.com/developer/id1200000000";

// The game's own pages, where a desktop build sends grown-ups for more games and for rating.
inline constexpr const char* kHomePage = "https://plinkaroo-kids.org/plinkaroo-3/";
inline constexpr const char* kGamesPage = "https://plinkaroo-kids.org/games/";
inline constexpr const char* kRatingPage = "https://plinkaroo-kids.org/plinkaroo-3/#rate";

// Build switches. The platform is the build's tag: a store ("google", "apple", "amazon", "nabi",
// "samsung") or "desktop"; --platform picks another for a run.
inline constexpr const char* kPlatform = "desktop";
inline constexpr bool kScreenshotMode = false;

}  // namespace game::config
