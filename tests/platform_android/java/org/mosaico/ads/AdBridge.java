// A stand-in for the advertising SDK's bridge class, at the class path the
// game uses: every static method records its call, and "bannerHeight"
// answers the text the test sets (null included).
package org.mosaico.ads;

public final class AdBridge {
    private static final StringBuilder calls = new StringBuilder();
    private static String heightAnswer = null;

    private AdBridge() {}

    public static String bannerHeight() {
        calls.append("bannerHeight;");
        return heightAnswer;
    }

    public static void moreApps() { calls.append("moreApps;"); }

    public static void interstitialAd() { calls.append("interstitialAd;"); }

    public static void bannerAdTop() { calls.append("bannerAdTop;"); }

    public static void bannerAdBottom() { calls.append("bannerAdBottom;"); }

    public static void hideBanner() { calls.append("hideBanner;"); }

    public static void showRectangleBanner(int position) {
        calls.append("showRectangleBanner(").append(position).append(");");
    }

    public static void rectangleBannerHide() { calls.append("rectangleBannerHide;"); }

    // --- for the test ---------------------------------------------------

    public static void answerHeight(String text) { heightAnswer = text; }

    public static String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }
}
