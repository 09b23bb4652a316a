// The game's native library as its Java side sees it. The application loads
// the library with System.loadLibrary("mosaico"); the library's start hook
// then registers these methods, so a call before the load throws
// UnsatisfiedLinkError.
package org.mosaico;

public final class GameNative {
    private GameNative() {}

    /** Whether the one GameApp the start hook made is the engine's application. */
    public static native boolean hasGameApp();

    /** The game's request for the top banner (Bannerly.showBannerAdsTop). */
    public static native void showTopBanner();

    /** The banner height as the game reads it: the SDK's text answer as a number. */
    public static native int bannerHeight();
}
