// A stand-in for the advertising SDK's bridge class, for the JNI bridge
// tests. Every static method records its call; the string method answers
// from a script the test sets. Each returned object is watched through a weak
// reference, so the test can tell whether native code still holds it.
package org.mosaico.test;

import java.lang.ref.WeakReference;
import java.util.ArrayList;

public final class BannerProbe {
    private static final StringBuilder calls = new StringBuilder();
    private static String[] answers = new String[0];
    private static int next = 0;
    private static final ArrayList<WeakReference<Object>> handedOut = new ArrayList<>();

    private BannerProbe() {}

    public static void bannerAdTop() {
        calls.append("bannerAdTop;");
    }

    public static void showRectangleBanner(int position) {
        calls.append("showRectangleBanner(").append(position).append(");");
    }

    public static String bannerHeight() {
        calls.append("bannerHeight;");
        if (answers.length == 0) return null;
        String scripted = answers[next++ % answers.length];
        // A fresh object each time, so that its weak reference shows whether
        // the native caller released it.
        String answer = scripted == null ? null : new String(scripted);
        if (answer != null) handedOut.add(new WeakReference<>(answer));
        return answer;
    }

    public static void boom() {
        calls.append("boom;");
        RuntimeException e = new RuntimeException("boom from Java");
        handedOut.add(new WeakReference<>(e));
        throw e;
    }

    public static String boomString() {
        calls.append("boomString;");
        throw new IllegalStateException("no banner");
    }

    // --- for the test ---------------------------------------------------

    public static void script(String[] scripted) {
        answers = scripted;
        next = 0;
    }

    public static String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }

    /** How many handed-out objects are still reachable after collection. */
    public static int liveHandedOut() {
        for (int i = 0; i < 3; ++i) System.gc();
        int live = 0;
        for (WeakReference<Object> r : handedOut)
            if (r.get() != null) ++live;
        return live;
    }

    public static void forgetHandedOut() {
        handedOut.clear();
    }
}
