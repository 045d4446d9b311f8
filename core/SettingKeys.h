// SettingKeys: the game's own keys in the engine's Settings, with the value each has when the
// settings file does not give one. Deployments change these without a new build.
#pragma once

namespace settingkeys {

// The match server's host, as "ws://" + host and "http://" + host; a port may follow the name.
inline constexpr char MATCH_HOST[] = "match.host";
inline constexpr char MATCH_HOST_DEFAULT[] = "localhost:8080";
// The client secret the match server checks: 32 lower-case hex characters. Empty (the default):
// the secret that a match server on this machine keeps in the writable folder.
inline constexpr char MATCH_SECRET[] = "match.secret";
// The data folder of a match server on this machine, where it keeps its secret and delivers its
// pushes when it has no push gateway. Empty (the default): the writable folder, where a server
// started by the same user keeps them; a game playing from a player folder of its own names the
// user's default folder here.
inline constexpr char MATCH_SERVER_FOLDER[] = "match.serverFolder";

// The address the feedback dialog shows the player for support.
inline constexpr char SUPPORT_EMAIL[] = "support.email";
inline constexpr char SUPPORT_EMAIL_DEFAULT[] = "support@wordchain.example";

// The maker's web site, whose privacy-policy and licence pages the login prompt links to, as
// "https://host" with no path. Empty (the default): the links open nothing.
inline constexpr char WEB_SITE[] = "web.site";

// The maker's data-request site, whose terms and advertising-consent pages the consent screen
// shows, as "https://host" with no path. Empty (the default): the pages stay empty.
inline constexpr char DATA_SITE[] = "web.dataSite";

}  // namespace settingkeys
