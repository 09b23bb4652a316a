// Loads the game's native library the way an Android application does,
// with System.loadLibrary("mosaico"), and prints what the Java side then
// sees, one "key: value" line each, for the test that started this JVM.
// The stand-in SDK class records every call the game makes into it. Each
// argument is a banner height answer for the SDK to give ("null": a null
// string).
import org.mosaico.GameNative;
import org.mosaico.ads.AdBridge;

public final class LoadProbe {
    public static void main(String[] args) {
        report("beforeLoad", hasGameApp());
        System.loadLibrary("mosaico");
        // The same class loader loading the same library again is a no-op
        // for the JVM: the start hook must not run a second time.
        System.loadLibrary("mosaico");
        report("hasGameApp", hasGameApp());
        report("callsAtLoad", AdBridge.takeCalls());

        GameNative.showTopBanner();
        report("topBanner", AdBridge.takeCalls());
        for (String answer : args) {
            AdBridge.answerHeight(answer.equals("null") ? null : answer);
            int height = GameNative.bannerHeight();
            report("height[" + answer + "]", height + " " + AdBridge.takeCalls());
        }
    }

    private static String hasGameApp() {
        try {
            return String.valueOf(GameNative.hasGameApp());
        } catch (UnsatisfiedLinkError e) {
            return "unlinked";
        }
    }

    private static void report(String key, String value) {
        System.out.println(key + ": " + value);
    }
}
