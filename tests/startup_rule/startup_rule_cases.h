#pragma once
// The start-up rule's cases, shared by the tests of every program that removes
// start-up values: the same values, the same infected file, and what each program
// must remove (the window program the first value that launches the file, the rescue
// tool every one).

#include <string>
#include <utility>
#include <vector>

struct TStartupRuleCase {
    const char* name;
    std::string folder;  // the infected file's folder as Windows names it, "C:\WINDOWS\system32\"
    std::string file;
    std::vector<std::pair<std::string, std::string>> values;  // name and REG_SZ data, in key order
    std::vector<std::string> firstMatch;                      // what the window program removes
    std::vector<std::string> everyMatch;                      // what the rescue tool removes
};

// ASCII only, so that each side widens or keeps the bytes as they are.
const std::vector<TStartupRuleCase>& StartupRuleCases();
