#pragma once
// The volume most tests use: files in every folder the tool examines (and some it
// must not), with folder names in mixed case, and start-up values in both views of
// the Run key, some launching an infected file and some not.

#include "rescue_fixture.h"

#include <string>
#include <vector>

struct TFileCase {
    const char* name;
    std::string relative;  // below the volume's root
    bool infected;
    bool reported;            // infected and in a folder the tool examines
    std::string windowsPath;  // as the tool names it
};

struct TValueCase {
    const char* name;
    const char* key;  // kRunKey or kWowRunKey
    std::string valueName;
    int type;          // 1 REG_SZ, 2 REG_EXPAND_SZ, 3 REG_BINARY, 4 REG_DWORD
    std::string data;  // the text of a string value, else the raw bytes
    bool launches;     // launches an infected file that the tool finds
};

const std::vector<TFileCase>& FileCases();
const std::vector<TValueCase>& ValueCases();

// Plants every file and a hive holding every value; returns the hive's path.
std::filesystem::path PlantInfectedVolume(RescueTest& test);
// The line the tool prints for a value (without a cleaning's outcome).
std::string ValueLine(const TValueCase& value);
// The line the tool prints for an infected file (without a cleaning's outcome).
std::string HitLine(const std::filesystem::path& root, const TFileCase& file);
