// KeyboardLinks: the calls the keyboard makes into the match-server client, which is built in a
// later folder. Dependencies point from later folders to earlier ones, so the keyboard reaches
// the client through functions that the start entry installs; tests install their own.
//
// Promises: a link left empty does nothing.
// Thread rules: installed and called on the main thread.
#pragma once

#include <functional>
#include <string>

struct KeyboardLinks {
    // MultiplayerEngine::getInstance()->sendInGameMessage(message).
    std::function<void(const std::string&)> sendInGameMessage;
    // MultiplayerEngine::getInstance()->close(notify).
    std::function<void(bool)> closeConnection;

    static const KeyboardLinks& get();
    static void install(KeyboardLinks links);
};
