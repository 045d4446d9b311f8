// ServerContext: what every connection of the server shares — the settings, the secret, the
// store, the per-address limits, the metrics, the push delivery and the list of open player
// connections. It outlives every connection: the server stops them all before it goes.
//
// Thread rules: the members are themselves safe from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "server/AddressLimits.h"
#include "server/MatchStore.h"
#include "server/PushDelivery.h"
#include "server/ServerMetrics.h"
#include "server/ServerSecret.h"
#include "server/ServerSettings.h"

class PlayerSession;

struct ServerContext {
    ServerContext(const ServerSettings& settings, const ServerSecret& secret, MatchStore& store,
                  AddressLimits& limits, ServerMetrics& metrics, PushDelivery& push)
        : settings(settings),
          secret(secret),
          store(store),
          limits(limits),
          metrics(metrics),
          push(push) {}

    const ServerSettings& settings;
    const ServerSecret& secret;
    MatchStore& store;
    AddressLimits& limits;
    ServerMetrics& metrics;
    PushDelivery& push;

    // Player connections, so that a stopping server can close each with "going away".
    std::mutex sessionsMutex;
    std::unordered_map<const PlayerSession*, std::weak_ptr<PlayerSession>> sessions;
    bool stopping = false;
};
