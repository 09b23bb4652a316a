// libmosaico.so as a Java application loads it: a JVM started as a child
// process (java -Djava.library.path=...) runs LoadProbe, which calls
// System.loadLibrary("mosaico") with the game's Java class and a stand-in of
// the SDK's bridge class on its class path and prints what it sees. And the
// library's symbol tables, read with nm and objdump.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform_desktop/run_program.h"

namespace {

std::string libraryDir() {
    std::string path = MOSAICO_LIBRARY;
    return path.substr(0, path.rfind('/'));
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

/// The probe's "key: value" lines.
std::map<std::string, std::string> reports(const std::string& out) {
    std::map<std::string, std::string> found;
    for (const std::string& line : lines(out)) {
        size_t colon = line.find(": ");
        if (colon != std::string::npos) found[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return found;
}

ProgramResult runProbe(const std::vector<std::string>& heightAnswers) {
    std::vector<std::string> args = {"-Djava.library.path=" + libraryDir(),
                                     "-cp",
                                     MOSAICO_PROBE_CLASSPATH,
                                     "-XX:+UseSerialGC",
                                     "-Xmx64m",
                                     "LoadProbe"};
    args.insert(args.end(), heightAnswers.begin(), heightAnswers.end());
    return runProgram(MOSAICO_JAVA, args, MOSAICO_JAVA_PREFIX);
}

TEST(LibraryLoad, JavaSeesTheHookRunOnceTheGameAppAndTheGamesBridgeCalls) {
    const ProgramResult run = runProbe({"150", " 42abc", "null", "abc"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::map<std::string, std::string> seen = reports(run.out);

    // The natives exist only once the library has registered them.
    EXPECT_EQ(seen["beforeLoad"], "unlinked");
    // One debug line with tag "main" naming the hook, though the probe
    // loaded the library twice.
    size_t hookLines = 0;
    for (const std::string& line : lines(run.err)) hookLines += line == "D/main: JNI_OnLoad";
    EXPECT_EQ(hookLines, 1u) << run.err;
    EXPECT_EQ(seen["hasGameApp"], "true");
    // Creating the GameApp asks nothing of the SDK.
    EXPECT_EQ(seen["callsAtLoad"], "");

    EXPECT_EQ(seen["topBanner"], "bannerAdTop;");
    // Each answer travels from the stand-in back as text and is read as a
    // number by the game; one SDK call per reading.
    EXPECT_EQ(seen["height[150]"], "150 bannerHeight;");
    EXPECT_EQ(seen["height[ 42abc]"], "42 bannerHeight;");
    EXPECT_EQ(seen["height[null]"], "0 bannerHeight;");
    EXPECT_EQ(seen["height[abc]"], "0 bannerHeight;");
    EXPECT_EQ(run.err.find("E/"), std::string::npos) << run.err;
}

TEST(LibraryLoad, ExportsOnlyTheHookAndHoldsNeitherHarnessNorJvm) {
    const ProgramResult exported =
        runProgram(MOSAICO_NM, {"-D", "--defined-only", "--format=posix", MOSAICO_LIBRARY});
    ASSERT_EQ(exported.status, 0) << exported.err;
    std::set<std::string> names;
    for (const std::string& line : lines(exported.out)) {
        if (!line.empty()) names.insert(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(names, std::set<std::string>{"JNI_OnLoad"}) << exported.out;

    // Of the engine, the library carries what the game runs on, not the
    // headless harness, which only the desktop program installs. (The full
    // symbol table: the library is not stripped, as the hook's helper shows.)
    const ProgramResult all = runProgram(MOSAICO_NM, {"-C", "--defined-only", MOSAICO_LIBRARY});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("runStartHook"), std::string::npos);
    EXPECT_NE(all.out.find("engine::Director"), std::string::npos);
    EXPECT_EQ(all.out.find("engine::headless::"), std::string::npos);

    // Position-independent throughout (no text relocations), and no libjvm
    // among the libraries it needs: on a device there is none to link.
    const ProgramResult headers = runProgram(MOSAICO_OBJDUMP, {"-p", MOSAICO_LIBRARY});
    ASSERT_EQ(headers.status, 0) << headers.err;
    EXPECT_EQ(headers.out.find("TEXTREL"), std::string::npos) << headers.out;
    EXPECT_NE(headers.out.find("NEEDED"), std::string::npos) << headers.out;
    EXPECT_EQ(headers.out.find("libjvm"), std::string::npos) << headers.out;
}

}  // namespace
