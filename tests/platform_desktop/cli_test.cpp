// The real `mosaico` executable: its command line, its asset check and a
// headless run, the way a user or a CI script calls it.
#include <SDL_image.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform_desktop/run_program.h"

namespace {

const std::string kExe = MOSAICO_EXE;
const std::string kSourceDir = MOSAICO_SOURCE_DIR;
const std::string kBuildDir = MOSAICO_BUILD_DIR;
// Goes in front of the program as runProgram's prefix. With both variables unset the child process
// finds neither an X nor a Wayland display.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Cli, HelpAndVersion) {
    ProgramResult help = runProgram(kExe, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "usage: mosaico"));
    EXPECT_TRUE(contains(help.out, "--ads quiet|none|sim"));
    ProgramResult version = runProgram(kExe, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, so one extra word or line from --version fails here.
    EXPECT_EQ(version.out, std::string("mosaico ") + MOSAICO_VERSION + "\n");
}

TEST(Cli, BadOptionsGiveUsageAndStatusTwo) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"--frobnicate"},
                                                                               {"--window", "0x0"},
                                                                               {"--ads", "real"},
                                                                               {"--seed", "x"},
                                                                               {"--script"}}) {
        SCOPED_TRACE(args[0]);
        ProgramResult r = runProgram(kExe, args);
        EXPECT_EQ(r.status, 2);
        // A known option with a bad value is named straight after the program's name, as in
        // "mosaico: --window", while an unrecognised one gives "mosaico: unknown".
        EXPECT_TRUE(contains(r.err, "mosaico: " + args[0]) || contains(r.err, "mosaico: unknown"))
            << r.err;
        EXPECT_TRUE(contains(r.err, "usage: mosaico")) << r.err;
        // On an error the usage text goes to stderr, unlike --help, which prints it on stdout. A
        // caller piping stdout gets nothing mixed in.
        EXPECT_EQ(r.out, "");
    }
}

TEST(Cli, IncompleteAssetFolderStopsBeforeLaunch) {
    // A copy of the generated pack without three of its files.
    TempDir partial;
    std::vector<std::string> names;
    DIR* d = opendir(MOSAICO_DEFAULT_ASSETS);
    ASSERT_NE(d, nullptr) << "the asset pack is not built";
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    // readdir promises no order, so sorting makes each run build the folder in the same sequence.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> removed = {"Button_Click.mp3", "Full.plist", "maintext.png"};
    for (const std::string& n : names) {
        if (std::find(removed.begin(), removed.end(), n) != removed.end()) continue;
        // Links stand in for copies, which is enough because the asset check accepts a link to a
        // regular file.
        ASSERT_EQ(symlink((std::string(MOSAICO_DEFAULT_ASSETS) + "/" + n).c_str(),
                          (partial.path + "/" + n).c_str()),
                  0);
    }
    ProgramResult r = runProgram(kExe, {"--headless", "--assets", partial.path});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "lacks 3 of the")) << r.err;
    for (const std::string& n : removed) EXPECT_TRUE(contains(r.err, "\"" + n + "\"")) << r.err;
    // Three missing files must still be reported in a single line, so the newlines are counted.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;

    TempDir empty;
    r = runProgram(kExe, {"--assets", empty.path});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "lacks")) << r.err;
    // A path that is not there gets its own message instead of a list of missing files.
    r = runProgram(kExe, {"--assets", empty.path + "/nowhere"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "does not exist")) << r.err;
}

TEST(Cli, HeadlessScriptWritesTraceAndScreenshot) {
    TempDir dir;
    std::string shot = dir.path + "/title.png";
    // Script positions are not frame pixels: the same tap at 347 250 opens LevelScr in a 240 pixel
    // wide window in window_test.cpp, where x 347 would lie outside.
    std::string script = dir.file("play.txt",
                                  "# the title, then the categories\n"
                                  "wait 1.2\n"
                                  "screenshot " +
                                      shot +
                                      "\n"
                                      "tap 347 250\n"
                                      "wait 1\n"
                                      "quit\n");
    // "--trace -" sends the trace to stdout, which is why the scene events are looked for in r.out
    // and messages in r.err.
    ProgramResult r = runProgram(kExe, {"--headless", "--script", script, "--trace", "-", "--frame",
                                        "384x512", "--data", dir.path, "--seed", "5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, R"("ev":"scene","name":"Main_Screen")")) << r.out.substr(0, 400);
    EXPECT_TRUE(contains(r.out, R"("ev":"scene","name":"LevelScr")"));
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr) << r.err;
    // The screenshot has the size given with --frame, not that of the 768x1024 design.
    EXPECT_EQ(png->w, 384);
    EXPECT_EQ(png->h, 512);
    SDL_FreeSurface(png);
    struct stat st {};
    EXPECT_EQ(stat((dir.path + "/settings.db").c_str(), &st), 0) << "the store lives in --data";
}

TEST(Cli, WithoutADisplayItSaysSoAndRunsHeadless) {
    TempDir dir;
    std::string script = dir.file("quit.txt", "frames 3\nquit\n");
    // --headless is left out on purpose: the program has to notice the lack of a display itself,
    // say so, and still finish the script with status 0.
    ProgramResult r =
        runProgram(kExe, {"--script", script, "--trace", "-", "--data", dir.path}, kNoDisplay);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "no display")) << r.err;
    EXPECT_TRUE(contains(r.err, "running headless")) << r.err;
    EXPECT_TRUE(contains(r.out, R"("ev":"scene")"));
}

TEST(Cli, FilesItCannotUseAreRefusedAndFailedWritesReported) {
    TempDir dir;
    const std::string script = dir.file("play.txt", "frames 2\n");
    // On Linux /dev/full can be opened, but each write to it fails with "No space left on device".
    // That makes it a full disk on demand.
    const std::string shotToFullDisk = dir.file("shot.txt", "frames 2\nscreenshot /dev/full\n");
    const std::string fifo = dir.path + "/fifo";
    // Opening a FIFO for reading blocks until a writer appears, and none does here. The program
    // must refuse it by its type, or this test would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir.path + "/huge.txt";
    // truncate lengthens the small file to 16 * 1048576 + 1 = 16777217 bytes, one past the limit,
    // without writing them. The single extra byte vanishes in the rounding, so the message says
    // 16.0 MiB.
    ASSERT_EQ(truncate(dir.file("huge.txt", "wait 1\n").c_str(), (16 << 20) + 1), 0);
    // Status 2 marks arguments refused up front, status 1 a write that failed once the output was
    // in use.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--script", dir.path}, 2, "script: " + dir.path + " is a folder, not a file"},
        {{"--script", "/dev/zero"}, 2, "script: /dev/zero is a device, not a file"},
        {{"--script", fifo}, 2, "script: " + fifo + " is a FIFO, not a file"},
        {{"--script", huge}, 2, "script: " + huge + " has 16.0 MiB, more than the 16 MiB limit"},
        {{"--script", script, "--trace", script},
         2,
         "trace: " + script + " is the script of this run"},
        {{"--script", script, "--trace", dir.path}, 2, "trace: " + dir.path + " is a folder"},
        {{"--script", script, "--trace", "/dev/full"},
         1,
         "trace: cannot write to /dev/full: No space left on device"},
        {{"--script", script, "--data", script},
         2,
         "--data \"" + script + "\" is a file, not a folder"},
        {{"--script", script, "--data", "/dev/null"}, 2, "--data \"/dev/null\" is a device"},
        {{"--script", shotToFullDisk},
         1,
         "cannot write screenshot /dev/full: No space left on device"},
    };
    for (const auto& c : cases) {
        // A usable --data comes first and the case's own arguments follow. Where a case brings its
        // own --data, that one counts, since the last of a repeated option wins.
        std::vector<std::string> args = {"--headless", "--data", dir.path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramResult r = runProgram(kExe, args);
        EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
    // One case names the script as its own trace. Opening it for writing before the comparison
    // would have emptied it, so its content is read back.
    EXPECT_EQ(readWholeFile(script), "frames 2\n") << "the script was written over";
}

TEST(Cli, MalformedScriptStopsWithItsLine) {
    TempDir dir;
    std::string script = dir.file("bad.txt", "wait 1\nwait soon\n");
    ProgramResult r = runProgram(kExe, {"--headless", "--script", script, "--data", dir.path});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "script:2:")) << r.err;
}

TEST(Cli, ListAssetsIsWhatThePreLaunchCheckHoldsAFolderTo) {
    ProgramResult list = runProgram(kExe, {"--list-assets"});
    ASSERT_EQ(list.status, 0) << list.err;
    std::vector<std::string> names;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    // Guards the rest of the test: with an empty or very short list the loops below would prove
    // little, and front() and back() need at least one name.
    ASSERT_GT(names.size(), 100u);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts equal names side by side, so adjacent_find reaching the end proves there are no
    // duplicates. The copy keeps the program's own order in names.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no repeats";

    // A folder of exactly the listed files passes the check and plays; one
    // listed file less does not.
    TempDir pack;
    for (const std::string& n : names) {
        // An empty name would turn the link's path into the pack folder itself.
        ASSERT_FALSE(n.empty());
        ASSERT_EQ(symlink((std::string(MOSAICO_DEFAULT_ASSETS) + "/" + n).c_str(),
                          (pack.path + "/" + n).c_str()),
                  0)
            << n << " is listed but not in the generated pack";
    }
    // The store gets a folder of its own, so the pack holds nothing but the listed links.
    TempDir data;
    std::string script = data.file("quit.txt", "wait 1\nquit\n");
    ProgramResult r = runProgram(
        kExe, {"--headless", "--assets", pack.path, "--script", script, "--data", data.path});
    EXPECT_EQ(r.status, 0) << r.err;
    // The first, middle and last names stand for the whole list, because trying each one would
    // start the program more than a hundred times.
    for (const std::string& gone : {names.front(), names[names.size() / 2], names.back()}) {
        SCOPED_TRACE(gone);
        const std::string path = pack.path + "/" + gone;
        // This renames the link inside the temporary pack; the generated file it points to is
        // untouched.
        ASSERT_EQ(rename(path.c_str(), (path + ".away").c_str()), 0);
        r = runProgram(kExe, {"--headless", "--assets", pack.path, "--script", script});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(contains(r.err, "\"" + gone + "\"")) << r.err;
        // The link is put back so that the next round again lacks exactly one file.
        ASSERT_EQ(rename((path + ".away").c_str(), path.c_str()), 0);
    }
}

TEST(Cli, HeadlessWithoutAScriptSaysWhatItDidAndHowToSeeTheGame) {
    TempDir data;
    ProgramResult r = runProgram(kExe, {"--headless", "--data", data.path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "without a script")) << r.err;
    EXPECT_TRUE(contains(r.err, "60 s of virtual time")) << r.err;
    EXPECT_TRUE(contains(r.err, "--script")) << r.err;
    // The explanation has to stay short: three lines on stderr at most.
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
}

TEST(Cli, TheShippedExampleSolvesTheFirstCartoonLevel) {
    // The README's headless example, on a fresh store: it must reach the
    // level-completed screen whatever the art looks like.
    TempDir data;
    ProgramResult r =
        runProgram(kExe, {"--headless", "--script", kSourceDir + "/examples/first-level.txt",
                          "--trace", "-", "--data", data.path, "--seed", "7"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, R"("ev":"scene","name":"JigsawRnd")"));
    // The search is case-sensitive, so the odd capitals must match the scene name exactly as the
    // trace writes it.
    EXPECT_TRUE(contains(r.out, R"("ev":"scene","name":"LEvelCompletedscr")")) << r.err;
}

TEST(Cli, PlayScriptKeepsRelativePathsTheCallers) {
    // From another working directory: the script, trace, store and
    // screenshot named relative to it are read and written there.
    TempDir cwd;
    cwd.file("shot.txt", "wait 1\nscreenshot out/title.png\ntap 348 249\nwait 1\nquit\n");
    // Both folders are made beforehand, so the relative paths already have a place to lead to.
    ASSERT_EQ(mkdir((cwd.path + "/out").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((cwd.path + "/store").c_str(), 0755), 0);
    // The prefix makes the shell change folder first and then sets the two variables for the play
    // script alone. The script's own path must therefore not depend on the working directory.
    // runProgram still finds the output, as it redirects to an absolute path.
    ProgramResult r = runProgram(
        kSourceDir + "/scripts/play",
        {"--headless", "--script", "shot.txt", "--trace", "out/trace.jsonl", "--data", "store"},
        // The build this test runs in, so the script finds it up to date.
        "cd " + shellQuote(cwd.path) + " && BUILD_DIR=" + shellQuote(kBuildDir) +
            " BUILD_TYPE=" + shellQuote(MOSAICO_BUILD_TYPE));
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st {};
    // Finding the files under cwd shows that the play script did not resolve the names against the
    // source or build folder.
    EXPECT_EQ(stat((cwd.path + "/out/title.png").c_str(), &st), 0) << r.err;
    EXPECT_EQ(stat((cwd.path + "/store/settings.db").c_str(), &st), 0);
    EXPECT_TRUE(contains(readWholeFile(cwd.path + "/out/trace.jsonl"), R"("ev":"scene")"));
}

}  // namespace
