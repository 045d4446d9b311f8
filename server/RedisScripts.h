// RedisScripts: the Lua scripts through which the nodes change their shared state in Redis, each
// one atomic, so that two nodes never pair the same waiting player or join the same room twice.
// Whatever a script decides for a player on another node it publishes to that node's channel in
// the same step, so those messages are ordered before anything the players do next; only a
// departure is left to the leaving node, which sends it behind the relays it has sent already.
//
// Keys: wc:alive:<node> (the node's liveness), wc:instance:<node id> (the node a configured id
// ran as last), wc:client:<client id> ("<node>/<connection>"), wc:wait:<namespace> (waiting
// connections in the order they came), wc:waiter:<node>/<connection> (one waiting player),
// wc:arrivals (that order), wc:namespaces, wc:room:<room id>, wc:in:<node>/<connection> (the room
// a connection is in), wc:push:<token>, wc:sweep (the node sweeping now). Messages: see
// RemotePlayerChannel.
//
// Thread rules: constants.
#pragma once

#include "server/RedisLink.h"

namespace redisscripts {

inline const char* const COMMON = R"LUA(
local function now()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
local function alive(node) return redis.call('EXISTS', 'wc:alive:' .. node) == 1 end
local function send(node, message) redis.call('PUBLISH', 'wc:node:' .. node, message) end
local function waiter(member)
  local h = redis.call('HMGET', 'wc:waiter:' .. member, 'i', 'c', 'id', 'j', 'xp', 'since')
  if not h[1] then return nil end
  return {m = member, i = h[1], c = h[2], id = h[3], j = h[4], xp = tonumber(h[5]),
          since = tonumber(h[6])}
end
local function dropWaiter(ns, w)
  redis.call('ZREM', 'wc:wait:' .. ns, w.m)
  redis.call('DEL', 'wc:waiter:' .. w.m)
end
-- Also for a waiter whose node looks dead: a node only slow to refresh still hears it.
local function expireWaiter(ns, w, reply)
  dropWaiter(ns, w)
  send(w.i, 'E\n' .. w.c .. '\n\n' .. reply)
end
local function canPair(a, b, t, window, widen)
  if a.id == b.id then return false end
  if a.xp == 0 or b.xp == 0 then return true end
  return math.abs(a.xp - b.xp) <= window + widen * (t - math.min(a.since, b.since)) / 1000
end
local function distance(a, b)
  if a.xp == 0 or b.xp == 0 then return 0 end
  return math.abs(a.xp - b.xp)
end
local function connected(to, partner, roomId, text)
  send(to.i, 'C\n' .. to.c .. '\n' .. roomId .. '\n' .. partner.i .. '\n' .. partner.c .. '\n' ..
       text .. '\n' .. partner.id)
end
local function openRoom(roomId, invited, p1, p2, ttl)
  local key = 'wc:room:' .. roomId
  redis.call('HSET', key, 'invited', invited, 'p1i', p1.i, 'p1c', p1.c, 'p1id', p1.id,
             'p2i', p2.i, 'p2c', p2.c, 'p2id', p2.id)
  redis.call('PEXPIRE', key, ttl)
  redis.call('SET', 'wc:in:' .. p1.i .. '/' .. p1.c, roomId, 'PX', ttl)
  redis.call('SET', 'wc:in:' .. p2.i .. '/' .. p2.c, roomId, 'PX', ttl)
  local text = '{"res":"room_connected","room":{"roomId":"' .. roomId .. '","invited":"' ..
               invited .. '","p1":' .. p1.j .. ',"p2":' .. p2.j .. '}}'
  connected(p1, p2, roomId, text)
  connected(p2, p1, roomId, text)
end
)LUA";

// ARGV: node, connection, client id, push token, token ttl ms, key ttl ms, "1" when a node whose
// link came back binds its connections again. 1 when bound; 0 when another live connection holds
// the client id now (a rebinding only). A connection taken over on another node hears it there.
inline const RedisLink::Script BIND{std::string(COMMON) + R"LUA(
local key = 'wc:client:' .. ARGV[3]
local me = ARGV[1] .. '/' .. ARGV[2]
if ARGV[4] ~= '' then redis.call('SET', 'wc:push:' .. ARGV[4], '1', 'PX', ARGV[5]) end
local old = redis.call('GET', key)
if old and old ~= me then
  local node, connection = string.match(old, '^(.*)/([^/]*)$')
  if ARGV[7] == '1' then
    if node and alive(node) then return 0 end
  elseif node and node ~= ARGV[1] then
    send(node, 'X\n' .. connection)
  end
end
redis.call('SET', key, me, 'PX', ARGV[6])
return 1
)LUA"};

// ARGV: node, connection, client id, player json, namespace, xp, window, widen per second,
// wait expiry ms, room id, key ttl ms, the expiry reply. 1 when paired (both hear it), 0 when
// waiting.
inline const RedisLink::Script QUICK_MATCH{std::string(COMMON) + R"LUA(
local ns = ARGV[5]
local window, widen, expiry, ttl = tonumber(ARGV[7]), tonumber(ARGV[8]), tonumber(ARGV[9]),
                                   tonumber(ARGV[11])
local t = now()
local me = {m = ARGV[1] .. '/' .. ARGV[2], i = ARGV[1], c = ARGV[2], id = ARGV[3], j = ARGV[4],
            xp = tonumber(ARGV[6]), since = t}
local best, bestDistance
for _, member in ipairs(redis.call('ZRANGE', 'wc:wait:' .. ns, 0, -1)) do
  local w = waiter(member)
  if not w then
    redis.call('ZREM', 'wc:wait:' .. ns, member)
  elseif not alive(w.i) then
    expireWaiter(ns, w, ARGV[12])
  elseif w.since + expiry > t and canPair(w, me, t, window, widen) then
    local d = distance(w, me)
    if not best or d < bestDistance then best, bestDistance = w, d end
    -- In the order they came: nobody later can beat an exact match.
    if bestDistance == 0 then break end
  end
end
if not best then
  local key = 'wc:waiter:' .. me.m
  redis.call('HSET', key, 'i', me.i, 'c', me.c, 'id', me.id, 'j', me.j, 'xp', ARGV[6],
             'since', t, 'ns', ns)
  redis.call('PEXPIRE', key, expiry + ttl)
  -- Ordered by a count, not the time: two who come in the same millisecond keep their order.
  redis.call('ZADD', 'wc:wait:' .. ns, redis.call('INCR', 'wc:arrivals'), me.m)
  redis.call('SADD', 'wc:namespaces', ns)
  return 0
end
dropWaiter(ns, best)
openRoom(ARGV[10], '0', best, me, ttl)
return 1
)LUA"};

// ARGV: sweep lock ms, room id seed, window, widen per second, wait expiry ms, key ttl ms,
// the expiry reply. Ends expired waits, drops waiters of dead nodes, pairs as windows widen.
inline const RedisLink::Script SWEEP{std::string(COMMON) + R"LUA(
if not redis.call('SET', 'wc:sweep', '1', 'NX', 'PX', ARGV[1]) then return 0 end
local window, widen, expiry, ttl = tonumber(ARGV[3]), tonumber(ARGV[4]), tonumber(ARGV[5]),
                                   tonumber(ARGV[6])
local t = now()
local made = 0
for _, ns in ipairs(redis.call('SMEMBERS', 'wc:namespaces')) do
  local list = {}
  for _, member in ipairs(redis.call('ZRANGE', 'wc:wait:' .. ns, 0, -1)) do
    local w = waiter(member)
    if not w then
      redis.call('ZREM', 'wc:wait:' .. ns, member)
    elseif not alive(w.i) or w.since + expiry <= t then
      expireWaiter(ns, w, ARGV[7])
    else
      list[#list + 1] = w
    end
  end
  local used = {}
  for a = 1, #list do
    if not used[a] then
      local best, bestDistance
      for b = a + 1, #list do
        if not used[b] and canPair(list[a], list[b], t, window, widen) then
          local d = distance(list[a], list[b])
          if not best or d < bestDistance then best, bestDistance = b, d end
          if bestDistance == 0 then break end
        end
      end
      if best then
        used[a], used[best] = true, true
        dropWaiter(ns, list[a])
        dropWaiter(ns, list[best])
        made = made + 1
        local roomId = string.sub(redis.sha1hex(ARGV[2] .. ':' .. made), 1, 32)
        openRoom(roomId, '0', list[a], list[best], ttl)
      end
    end
  end
  if redis.call('ZCARD', 'wc:wait:' .. ns) == 0 then redis.call('SREM', 'wc:namespaces', ns) end
end
return 1
)LUA"};

// ARGV: node, connection, client id, player json, room id, invite expiry ms, key ttl ms.
inline const RedisLink::Script INVITE{std::string(COMMON) + R"LUA(
local key = 'wc:room:' .. ARGV[5]
redis.call('HSET', key, 'invited', '1', 'p1i', ARGV[1], 'p1c', ARGV[2], 'p1id', ARGV[3],
           'p1j', ARGV[4], 'expires', now() + tonumber(ARGV[6]))
redis.call('PEXPIRE', key, ARGV[7])
redis.call('SET', 'wc:in:' .. ARGV[1] .. '/' .. ARGV[2], ARGV[5], 'PX', ARGV[7])
return 1
)LUA"};

// ARGV: node, connection, client id, player json, room id, key ttl ms. 1 when joined.
inline const RedisLink::Script JOIN{std::string(COMMON) + R"LUA(
local key = 'wc:room:' .. ARGV[5]
local h = redis.call('HMGET', key, 'invited', 'p1i', 'p1c', 'p1id', 'p1j', 'p2i', 'expires')
if h[1] ~= '1' or h[6] or h[4] == ARGV[3] or now() >= tonumber(h[7]) or not alive(h[2]) then
  return 0
end
openRoom(ARGV[5], '1', {i = h[2], c = h[3], id = h[4], j = h[5]},
         {i = ARGV[1], c = ARGV[2], id = ARGV[3], j = ARGV[4]}, tonumber(ARGV[6]))
return 1
)LUA"};

// ARGV: room id, the declined reply. 1 when the room was an invite still waiting for its guest.
inline const RedisLink::Script DECLINE{std::string(COMMON) + R"LUA(
local key = 'wc:room:' .. ARGV[1]
local h = redis.call('HMGET', key, 'invited', 'p1i', 'p1c', 'p2i', 'expires')
if h[1] ~= '1' or h[4] or now() >= tonumber(h[5]) or not alive(h[2]) then return 0 end
redis.call('DEL', key, 'wc:in:' .. h[2] .. '/' .. h[3])
send(h[2], 'E\n' .. h[3] .. '\n' .. ARGV[1] .. '\n' .. ARGV[2])
return 1
)LUA"};

// ARGV: node, connection, room id. 1 when the invite room is gone or ended now unjoined.
inline const RedisLink::Script EXPIRE_INVITE{std::string(COMMON) + R"LUA(
local key = 'wc:room:' .. ARGV[3]
if redis.call('HEXISTS', key, 'p2i') == 1 then return 0 end
redis.call('DEL', key, 'wc:in:' .. ARGV[1] .. '/' .. ARGV[2])
return 1
)LUA"};

// ARGV: node, connection, client id. Ends the connection's wait or room; for a room of two, the
// partner's node, connection and the room id, for the caller to tell after the relays it has
// already sent that way.
inline const RedisLink::Script LEAVE{std::string(COMMON) + R"LUA(
local me = ARGV[1] .. '/' .. ARGV[2]
local client = 'wc:client:' .. ARGV[3]
if redis.call('GET', client) == me then redis.call('DEL', client) end
local ns = redis.call('HGET', 'wc:waiter:' .. me, 'ns')
if ns then dropWaiter(ns, {m = me}) end
local roomId = redis.call('GET', 'wc:in:' .. me)
if not roomId then return {} end
redis.call('DEL', 'wc:in:' .. me)
local key = 'wc:room:' .. roomId
local h = redis.call('HMGET', key, 'p1i', 'p1c', 'p2i', 'p2c')
redis.call('DEL', key)
if not h[3] then return {} end
local node, connection = h[3], h[4]
if node == ARGV[1] and connection == ARGV[2] then node, connection = h[1], h[2] end
redis.call('DEL', 'wc:in:' .. node .. '/' .. connection)
return {node, connection, roomId}
)LUA"};

}  // namespace redisscripts
