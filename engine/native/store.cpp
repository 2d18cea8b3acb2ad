/*
 * Builds a store address from a platform name and the app's identifiers and hands it to the
 * platform links to open. Throughout, an empty address means there is nothing to open, and a
 * console line is written instead.
 */
#include "engine/native/store.h"

#include <algorithm>

#include "engine/native/mail.h"

namespace pk {

std::string appStorePage(const std::string& platform, const StoreIds& ids) {
    // Apple is settled first because it alone uses appleId; the check on packageId below then
    // serves both Android stores.
    if (platform == "apple") return ids.appleId.empty() ? "" : "https://apps.apple.com/app/id" + percentEncode(ids.appleId);
    if (ids.packageId.empty()) return "";
    if (platform == "google") return "https://play.google.com/store/apps/details?id=" + percentEncode(ids.packageId);
    if (platform == "amazon") return "https://www.amazon.com/gp/mas/dl/android?p=" + percentEncode(ids.packageId);
    return "";
}

bool showRatingPopup(const NativeLinks& links, const std::string& platform, const RatingOptions& options) {
    const auto& stores = options.androidStores;
    // A listed Android platform that appStorePage has no address for still ends at the console
    // line.
    const bool supported = platform == "apple" || std::find(stores.begin(), stores.end(), platform) != stores.end();
    std::string page = supported ? appStorePage(platform, options.ids) : "";
    if (page.empty()) {
        links.console.log("rating: no store page for platform " + platform);
        return false;
    }
    if (platform == "apple") page += "?action=write-review";
    links.openURL(page);
    return true;
}

void showStorePage(const NativeLinks& links, const std::string& address) {
    if (address.empty()) {
        links.console.log("store: no address to open");
        return;
    }
    links.openURL(address);
}

}  // namespace pk
