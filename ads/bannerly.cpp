/*
 * Turns each advertising request into one static JNI call: look the method up by name and
 * signature, call it, then release the class reference held in the info. Requests without argument
 * or result share callVoid, while the rectangle banner's position and the height query repeat the
 * same steps with their own signatures. The height arrives as text, which parseBannerHeight turns
 * into an int.
 */
#include "ads/bannerly.h"

#include <cctype>
#include <climits>
#include <string>

#include "engine/services/java_bridge.h"

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;

void callVoid(const char* method) {
    JniMethodInfo info;
    // A failed lookup returns before deleteClassRef, so a reference is released only after a
    // lookup that succeeded.
    if (!JniHelper::getStaticMethodInfo(info, Bannerly::kBridgeClass, method, "()V")) return;
    JniHelper::callStaticVoidMethod(info);
    JniHelper::deleteClassRef(info);
}

}  // namespace

int Bannerly::parseBannerHeight(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // A sign needs a digit directly after it: "-" and "- 5" both give 0.
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return 0;
    // Wide enough that INT_MIN's magnitude fits; past it only the clamp matters.
    long long value = 0;
    bool overflow = false;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        // Later digits are consumed but no longer added, so a very long number cannot overflow
        // value itself.
        if (overflow) continue;
        value = value * 10 + (text[at] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) overflow = true;
    }
    if (negative) {
        if (overflow || -value < INT_MIN) return INT_MIN;
        return static_cast<int>(-value);
    }
    // 2147483648 does not set overflow in the loop, because its negative is a valid int, so the
    // positive case needs its own test.
    if (overflow || value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

int Bannerly::getBannerHeight() {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kBridgeClass, "bannerHeight",
                                        "()Ljava/lang/String;")) {
        return 0;
    }
    const std::string text = JniHelper::callStaticStringMethod(info);
    JniHelper::deleteClassRef(info);
    return parseBannerHeight(text);
}

void Bannerly::showMoreApps() {
    callVoid("moreApps");
}

void Bannerly::showInterstitialAds() {
    callVoid("interstitialAd");
}

void Bannerly::showBannerAdsTop() {
    callVoid("bannerAdTop");
}

void Bannerly::showBannerAdsBottom() {
    callVoid("bannerAdBottom");
}

void Bannerly::hideBannerAds() {
    callVoid("hideBanner");
}

void Bannerly::showRectangleBanner(rectangleBannerPostion position) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kBridgeClass, "showRectangleBanner", "(I)V")) {
        return;
    }
    JniHelper::callStaticVoidMethod(info, static_cast<int>(position));
    JniHelper::deleteClassRef(info);
}

void Bannerly::hideRectangleBanner() {
    callVoid("rectangleBannerHide");
}
