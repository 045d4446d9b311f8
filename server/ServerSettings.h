// ServerSettings: every setting of the match server — where it listens, the secret, the expiries,
// the limits and the push delivery — with the defaults an operator gets when nothing is set.
//
// Promises: load() reads a JSON file of flat keys named like the members, then the environment,
// where each key has a variable WORDCHAIN_SERVER_ followed by the key in upper snake case
// (pongWaitSeconds -> WORDCHAIN_SERVER_PONG_WAIT_SECONDS, secret -> WORDCHAIN_SERVER_SECRET). An
// unknown key, a value of the wrong type or out of range fails with a message naming the key;
// the message never holds a value, so a secret cannot leak through it.
//
// Thread rules: a plain value; the server copies it at start and never changes it.
#pragma once

#include <string>

struct ServerSettings {
    std::string listen = "127.0.0.1";
    int port = 8080;
    int threads = 0;  // 0: one per core

    std::string secret;      // 32 lower-case hex characters; empty: secretFile, else generated
    std::string secretFile;  // a file holding the secret
    std::string dataFolder;  // empty: $XDG_DATA_HOME/wordchain, by default ~/.local/share/wordchain

    double quickMatchExpirySeconds = 30;
    double inviteExpirySeconds = 120;
    double xpWindow = 50;          // the xp difference a new waiter accepts
    double xpWidenPerSecond = 10;  // what each second of waiting adds to it
    double pairingSweepSeconds = 1;

    double authTimeoutSeconds = 10;
    double pingIntervalSeconds = 15;
    double pongWaitSeconds = 25;
    double closeGraceSeconds = 3;  // how long a closing handshake may take before the socket goes
    double httpTimeoutSeconds = 10;
    double statsIntervalSeconds = 60;

    int maxMessageBytes = 4096;
    int maxJsonDepth = 16;
    double messagesPerSecond = 20;
    double messageBurst = 40;
    int maxQueuedMessages = 64;
    int maxConnectionsPerAddress = 100;
    double authFailuresPerMinute = 5;
    double authFailureBurst = 5;

    int maxPushBytes = 8192;
    double pushesPerMinutePerAddress = 30;
    double pushBurstPerAddress = 30;
    double pushesPerMinutePerToken = 6;
    double pushBurstPerToken = 6;
    double pushTokenDays = 60;   // how long a token presented at authentication stays pushable
    std::string pushGatewayUrl;  // http:// or https://; empty: the local delivery folder
    std::string pushGatewayKey;
    int pushRetries = 3;
    double pushRetryDelaySeconds = 1;
    int pushQueueSize = 1000;
    int maxPushFiles = 1000;

    // Several nodes share their state in Redis when redisHost is set; empty: in this process.
    std::string redisHost;
    int redisPort = 6379;
    std::string redisPassword;  // sent with AUTH when set
    std::string nodeId;         // empty: a fresh id at every start
    // 0 follows the pong wait, so that a node whose link or process dies is noticed within it:
    // the liveness key lives half the pong wait, a command waits at most a quarter (and 1 s).
    double redisLivenessSeconds = 0;
    double redisTimeoutSeconds = 0;

    // Fills settings from the file (when not empty) and then the environment; false with the
    // reason in error.
    static bool load(const std::string& file, ServerSettings& settings, std::string& error);
    // The folder where the secret and the delivered pushes are kept.
    std::string writableFolder() const;
    // How long a node's liveness key lives, and how long one Redis command may take.
    double livenessSeconds() const;
    double redisCommandSeconds() const;
};
