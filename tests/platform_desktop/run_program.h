// Runs a program the way a user's shell would and keeps what it said.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// `prefix` goes before the program unquoted (say "env -u DISPLAY").
inline ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& prefix = "") {
    char pattern[] = "/tmp/mosaico-run-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string command = prefix + " " + shellQuote(program);
    for (const std::string& a : args) command += " " + shellQuote(a);
    command += " </dev/null >" + dir + "/out 2>" + dir + "/err";
    int raw = std::system(command.c_str());
    ProgramResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readWholeFile(dir + "/out");
    r.err = readWholeFile(dir + "/err");
    std::system(("rm -rf " + shellQuote(dir)).c_str());
    return r;
}

/// A fresh folder, removed again at the end of the test.
struct TempDir {
    std::string path;
    TempDir() {
        char pattern[] = "/tmp/mosaico-desktop-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf " + shellQuote(path)).c_str()); }
    std::string file(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name) << text;
        return path + "/" + name;
    }
};
