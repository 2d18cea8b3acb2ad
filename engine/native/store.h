#pragma once
// The app stores: the address of an app's page in the store of a build, and the rating popup.
#include <string>
#include <vector>

#include "engine/native/links.h"

namespace pk {

struct StoreIds {
    std::string packageId;  // Android stores
    std::string appleId;    // the App Store's number for the app
};

// The app's page in the store of `platform` ("google", "amazon", "apple"); empty for a platform
// without a store address, or when the store's identifier is missing.
std::string appStorePage(const std::string& platform, const StoreIds& ids);

struct RatingOptions {
    StoreIds ids;
    std::vector<std::string> androidStores;  // the Android platforms that have a rating page
};

// There is no native rating sheet on desktop or in this engine's builds, so the popup opens the
// app's page in the store of the build (the review form on the App Store). A build whose store is
// not supported writes one console line and opens nothing. Returns whether a page opened.
bool showRatingPopup(const NativeLinks& links, const std::string& platform, const RatingOptions& options);

// Opens a store or web address through the platform (a console line in headless runs).
void showStorePage(const NativeLinks& links, const std::string& address);

}  // namespace pk
