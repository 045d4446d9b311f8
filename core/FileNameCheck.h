// FileNameCheck: whether a text from outside (a player id from the host or the server, a picture
// or animation name from game data) may become one part of a path. Such a text is used as a file
// or folder name only when it is plain: not empty, not "." or "..", and holding no "/", no "\"
// and no NUL, so it can never climb out of, or reach past, the folder the game puts it in.
//
// Thread rules: stateless; safe from any thread.
#pragma once

#include <string_view>

class FileNameCheck {
public:
    FileNameCheck() = delete;

    static bool isPlainFileName(std::string_view name);
};
