// rescue_sample_hive OUT: writes a SOFTWARE hive with SystemRoot C:\WINDOWS and a few
// start-up values in both views (one named outside Latin-1), for bench/rescue, the
// release archive's test and trying the tool by hand.

#include "hive_builder.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: rescue_sample_hive OUT\n";
        return 2;
    }
    try {
        WriteHive(
            argv[1],
            {{"Microsoft\\Windows NT\\CurrentVersion", {{"SystemRoot", 1, RegistryString("C:\\WINDOWS")}}},
             {"Microsoft\\Windows\\CurrentVersion\\Run",
              {{"Update", 2, RegistryString("%SystemRoot%\\system32\\update.exe /s")},
               {"Vendor", 1, RegistryString("\"C:\\Program Files\\Vendor\\Update.exe\" /background")},
               {"日本", 1, RegistryString("\"C:\\Program Files\\Vendor\\jp.exe\"")}}},
             {"Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",
              {{"Helper", 2, RegistryString("%windir%\\Temp\\helper.exe")}}}});
    } catch (const std::exception& error) {
        std::cerr << "rescue_sample_hive: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
