#pragma once
// Keys of the offline SOFTWARE hive as Windows names them, and a key the tool looked
// for but could not reach.

#include "offline_hive.h"

#include <string>
#include <string_view>

// "HKLM\SOFTWARE\<path>", or "HKLM\SOFTWARE" for the root.
inline std::string SoftwareKeyName(std::string_view path) {
    std::string name = "HKLM\\SOFTWARE";
    if (!path.empty()) {
        name.append(1, '\\').append(path);
    }
    return name;
}

// A key looked for that lies beyond a key libhivex cannot list: what it holds was not
// read, and may launch anything.
struct TKeyNotReached {
    std::string sought;  // as Windows names it
    std::string key;     // the key that could not be read, likewise
    std::string why;     // in French
};

inline TKeyNotReached NotReached(std::string_view sought, const TUnreadableKey& unreadable) {
    return {SoftwareKeyName(sought), SoftwareKeyName(unreadable.path), unreadable.why};
}
